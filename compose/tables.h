#pragma once

// Tables of the compose body: new tables, paragraphs turned into a table, rows and
// columns edited at the caret, and moving from cell to cell. Cells are addressed by their
// index within their row; spans are never read or changed.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "compose/compose_window.h"

namespace qm::compose {

inline constexpr size_t kMaxTableRows = 1000;
inline constexpr size_t kMaxRowCells = 63;

enum class TableEditAction {
  InsertRowAbove,
  InsertRowBelow,
  InsertColumnLeft,
  InsertColumnRight,
  DeleteRow,
  DeleteColumn,
  DeleteTable
};
enum class TableMoveDirection { Next, Previous, Up, Down };

// "insertRowAbove", …, "deleteTable".
std::optional<TableEditAction> parse_table_edit_action(std::string_view text);
// "next", "previous" (or "prev"), "up", "down".
std::optional<TableMoveDirection> parse_table_move_direction(std::string_view text);

// Cells holding one empty paragraph each.
std::vector<TableCell> empty_table_cells(size_t count);
// A bordered table of at least one row and one column of empty cells.
Block new_grid_table(uint64_t rows, uint64_t columns);

// Turns the selected paragraphs of one block list into a table: a row per paragraph, cells
// split at tabs when any line has one, else at commas, rows filled up with empty cells.
// False, with nothing changed, when the selection covers anything but paragraphs.
bool text_to_table(ComposeWindow& window);

// Edits the table around the caret and records an undo step when it does; false when the
// caret is in no table or the table is at its size limit.
bool edit_table(ComposeWindow& window, TableEditAction action);

// Selects the content of the neighbouring cell; moving on from the last cell appends a row
// (recording an undo step). False when there is no cell to go to.
bool move_table_cell(ComposeWindow& window, TableMoveDirection direction);

// Selects the whole content of a cell (giving an empty cell a paragraph first).
bool select_table_cell(ComposeWindow& window, const BlockPath& table, uint64_t row, uint64_t cell);

}  // namespace qm::compose
