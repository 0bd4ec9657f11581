#include "compose/tables.h"

#include <algorithm>

#include "base/unicode.h"
#include "compose/deleting.h"
#include "compose/selection.h"
#include "compose/undo.h"
#include "model/doc_text.h"

namespace qm::compose {
namespace {

bool starts_with(const BlockPath& path, const BlockPath& prefix) {
  return path.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// The cell around the caret and its table block.
struct CellAtCaret {
  CellRef cell;
  const TableBlock* table = nullptr;
};

std::optional<CellAtCaret> cell_at_caret(const ComposeWindow& window) {
  const auto cell = enclosing_table_cell(window.body.blocks, window.selection.focus.path);
  if (!cell) return std::nullopt;
  const Block* b = block_at(window.body.blocks, cell->table);
  const auto* table = b == nullptr ? nullptr : std::get_if<TableBlock>(b);
  if (table == nullptr) return std::nullopt;
  return CellAtCaret{*cell, table};
}

// The width of a row added at row r: the cells of row r (at least 1), else 1.
size_t new_row_width(const TableBlock& table, uint64_t r) {
  if (r >= table.rows.size()) return 1;
  return std::max<size_t>(table.rows[r].size(), 1);
}

TableCell text_cell(std::string_view text) {
  return TableCell{BlockList{to_block(model::paragraph_from_text(text))}, 1, 1, {}, {}};
}

// Rows of text cells from lines split at the delimiter, each filled up to the widest.
std::vector<std::vector<TableCell>> rows_from_lines(const std::vector<std::string>& lines) {
  const bool tabs = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find('\t') != std::string::npos;
  });
  const char delimiter = tabs ? '\t' : ',';
  size_t columns = 1;
  for (const auto& line : lines) {
    columns = std::max<size_t>(columns, std::count(line.begin(), line.end(), delimiter) + 1);
  }
  std::vector<std::vector<TableCell>> rows;
  for (const auto& line : lines) {
    auto& row = rows.emplace_back();
    size_t start = 0;
    while (true) {
      const size_t at = line.find(delimiter, start);
      const std::string_view piece = std::string_view(line).substr(
          start, at == std::string::npos ? std::string::npos : at - start);
      row.push_back(text_cell(base::trim_white_space(piece)));
      if (at == std::string::npos) break;
      start = at + 1;
    }
    while (row.size() < columns) row.push_back(text_cell(""));
  }
  return rows;
}

}  // namespace

std::optional<TableEditAction> parse_table_edit_action(std::string_view text) {
  static constexpr std::pair<std::string_view, TableEditAction> kNames[] = {
      {"insertRowAbove", TableEditAction::InsertRowAbove},
      {"insertRowBelow", TableEditAction::InsertRowBelow},
      {"insertColumnLeft", TableEditAction::InsertColumnLeft},
      {"insertColumnRight", TableEditAction::InsertColumnRight},
      {"deleteRow", TableEditAction::DeleteRow},
      {"deleteColumn", TableEditAction::DeleteColumn},
      {"deleteTable", TableEditAction::DeleteTable},
  };
  for (const auto& [name, action] : kNames) {
    if (name == text) return action;
  }
  return std::nullopt;
}

std::optional<TableMoveDirection> parse_table_move_direction(std::string_view text) {
  if (text == "next") return TableMoveDirection::Next;
  if (text == "previous" || text == "prev") return TableMoveDirection::Previous;
  if (text == "up") return TableMoveDirection::Up;
  if (text == "down") return TableMoveDirection::Down;
  return std::nullopt;
}

std::vector<TableCell> empty_table_cells(size_t count) {
  return std::vector<TableCell>(count, TableCell{BlockList{empty_paragraph()}, 1, 1, {}, {}});
}

Block new_grid_table(uint64_t rows, uint64_t columns) {
  TableBlock table{{}, true, std::nullopt};
  table.rows.assign(std::max<uint64_t>(rows, 1), empty_table_cells(std::max<uint64_t>(columns, 1)));
  return table;
}

bool text_to_table(ComposeWindow& window) {
  normalize_after_edit(window);
  const DocRange range = ordered(window.selection);
  const BlockPath& s = range.start.path;
  if (s.empty()) return false;
  const BlockPath parent = parent_path(s);
  const uint64_t i = s.back();
  uint64_t j = i;
  const BlockPath& e = range.end.path;
  if (e.size() == s.size() && parent_path(e) == parent) j = std::max(i, e.back());
  const BlockList* list = block_list_at_path(window.body.blocks, parent);
  if (list == nullptr || j >= list->size()) return false;
  std::vector<std::string> lines;
  for (uint64_t k = i; k <= j; ++k) {
    const auto* p = std::get_if<Block::Paragraph>(&(*list)[k]);
    if (p == nullptr) return false;
    lines.push_back(model::blocks_plain_text({model::Block(*p)}));
  }
  BlockList& target = *edit_block_list_at_path(window.body.blocks, parent);
  target.erase(i, j + 1);
  target.insert(i, TableBlock{rows_from_lines(lines), true, std::nullopt});
  const BlockPath table = child_path(parent, {i});
  for (const BlockPath& leaf : collect_leaf_paths(window.body.blocks)) {
    if (starts_with(leaf, table)) {
      window.selection = collapsed_selection({leaf, 0});
      break;
    }
  }
  normalize_after_edit(window);
  window.dirty = true;
  return true;
}

bool edit_table(ComposeWindow& window, TableEditAction action) {
  normalize_after_edit(window);
  const auto at = cell_at_caret(window);
  if (!at) return false;
  const BlockPath table_path = at->cell.table;
  const uint64_t r = at->cell.row;
  const uint64_t c = at->cell.cell;
  const TableBlock& table = *at->table;
  const size_t rows = table.rows.size();
  const size_t width = new_row_width(table, r);
  if ((action == TableEditAction::InsertRowAbove || action == TableEditAction::InsertRowBelow) &&
      rows >= kMaxTableRows) {
    return false;
  }
  if (action == TableEditAction::InsertColumnLeft || action == TableEditAction::InsertColumnRight) {
    size_t longest = 0;
    for (const auto& row : table.rows) longest = std::max(longest, row.size());
    if (rows > 0 && longest >= kMaxRowCells) return false;
  }
  push_undo_snapshot(window);
  BlockList& blocks = window.body.blocks;
  auto& edited = std::get<TableBlock>(*edit_block_at(blocks, table_path));
  uint64_t tr = r;
  uint64_t tc = c;
  bool remove_table = action == TableEditAction::DeleteTable;
  switch (action) {
    case TableEditAction::InsertRowAbove:
      edited.rows.insert(edited.rows.begin() + static_cast<std::ptrdiff_t>(std::min(r, rows)),
                         empty_table_cells(width));
      break;
    case TableEditAction::InsertRowBelow:
      tr = std::min<uint64_t>(r + 1, rows);
      edited.rows.insert(edited.rows.begin() + static_cast<std::ptrdiff_t>(tr),
                         empty_table_cells(width));
      break;
    case TableEditAction::InsertColumnLeft:
    case TableEditAction::InsertColumnRight: {
      const uint64_t at_cell = action == TableEditAction::InsertColumnLeft ? c : c + 1;
      for (auto& row : edited.rows) {
        row.insert(
            row.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(at_cell, row.size())),
            empty_table_cells(1).front());
      }
      tc = at_cell;
      break;
    }
    case TableEditAction::DeleteRow:
      if (r < edited.rows.size())
        edited.rows.erase(edited.rows.begin() + static_cast<std::ptrdiff_t>(r));
      if (edited.rows.empty()) {
        remove_table = true;
      } else {
        tr = std::min<uint64_t>(r, edited.rows.size() - 1);
      }
      break;
    case TableEditAction::DeleteColumn:
      for (auto& row : edited.rows) {
        if (row.size() > c) row.erase(row.begin() + static_cast<std::ptrdiff_t>(c));
      }
      std::erase_if(edited.rows, [](const auto& row) { return row.empty(); });
      if (edited.rows.empty()) {
        remove_table = true;
      } else {
        tr = std::min<uint64_t>(r, edited.rows.size() - 1);
        tc = c == 0 ? 0 : c - 1;
      }
      break;
    case TableEditAction::DeleteTable:
      break;
  }
  if (remove_table) {
    remove_block(blocks, table_path);
    ensure_leaf_block(blocks);
    window.selection = collapsed_selection(clamp_position(blocks, {table_path, 0}));
  } else {
    const auto& row = edited.rows[tr];
    tc = row.empty() ? 0 : std::min<uint64_t>(tc, row.size() - 1);
    if (select_table_cell(window, table_path, tr, tc)) {
      window.selection = collapsed_selection(ordered(window.selection).start);
    }
  }
  window.extra_ranges.clear();
  window.dirty = true;
  normalize_after_edit(window);
  return true;
}

bool select_table_cell(ComposeWindow& window, const BlockPath& table, uint64_t row, uint64_t cell) {
  BlockList& blocks = window.body.blocks;
  const Block* b = block_at(blocks, table);
  const auto* t = b == nullptr ? nullptr : std::get_if<TableBlock>(b);
  if (t != nullptr && row < t->rows.size() && cell < t->rows[row].size() &&
      collect_leaf_paths(t->rows[row][cell].blocks).empty()) {
    std::get<TableBlock>(*edit_block_at(blocks, table))
        .rows[row][cell]
        .blocks.push_back(empty_paragraph());
  }
  const BlockPath prefix = child_path(table, {row, cell});
  std::vector<BlockPath> inside;
  for (auto& leaf : collect_leaf_paths(blocks)) {
    if (starts_with(leaf, prefix)) inside.push_back(std::move(leaf));
  }
  if (inside.empty()) return false;
  window.selection = {{inside.front(), 0}, {inside.back(), leaf_len(blocks, inside.back())}};
  window.pending_style.reset();
  window.extra_ranges.clear();
  return true;
}

bool move_table_cell(ComposeWindow& window, TableMoveDirection direction) {
  normalize_after_edit(window);
  const auto at = cell_at_caret(window);
  if (!at) return false;
  const TableBlock& table = *at->table;
  const BlockPath table_path = at->cell.table;
  const uint64_t rows = table.rows.size();
  const auto cells = [&](uint64_t k) -> uint64_t { return k < rows ? table.rows[k].size() : 0; };
  const uint64_t r = at->cell.row;
  const uint64_t c = at->cell.cell;
  std::optional<std::pair<uint64_t, uint64_t>> target;
  switch (direction) {
    case TableMoveDirection::Next:
      if (r < rows && c + 1 < cells(r)) {
        target = {r, c + 1};
      } else {
        for (uint64_t k = r + 1; k < rows && !target; ++k) {
          if (cells(k) > 0) target = {k, 0};
        }
        if (!target) {
          if (rows >= kMaxTableRows) return false;
          const size_t width = new_row_width(table, r);
          push_undo_snapshot(window);
          std::get<TableBlock>(*edit_block_at(window.body.blocks, table_path))
              .rows.push_back(empty_table_cells(width));
          window.dirty = true;
          target = {rows, 0};
        }
      }
      break;
    case TableMoveDirection::Previous:
      if (c > 0) {
        target = {r, cells(r) == 0 ? 0 : std::min(c - 1, cells(r) - 1)};
      } else {
        for (uint64_t k = r; k-- > 0 && !target;) {
          if (cells(k) > 0) target = {k, cells(k) - 1};
        }
      }
      break;
    case TableMoveDirection::Up:
      for (uint64_t k = r; k-- > 0 && !target;) {
        if (cells(k) > 0) target = {k, std::min(cells(k) - 1, c)};
      }
      break;
    case TableMoveDirection::Down:
      for (uint64_t k = r + 1; k < rows && !target; ++k) {
        if (cells(k) > 0) target = {k, std::min(cells(k) - 1, c)};
      }
      break;
  }
  if (!target) return false;
  return select_table_cell(window, table_path, target->first, target->second);
}

}  // namespace qm::compose
