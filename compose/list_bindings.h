#pragma once

// The window's bindings of list formats to the lists of its body. An entry names its list
// by its index among the body's lists (document pre-order) and by the opening text of
// its first item, so that it follows the list through edits; undo restores the bindings
// with the body.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compose/compose_window.h"

namespace qm::compose {

inline constexpr size_t kMaxListBindings = 2000;
inline constexpr size_t kListPreviewChars = 40;

// One list of the body.
struct ListDescription {
  BlockPath path;
  std::string preview;  // the first 40 characters of the text of its first item's first block
  uint64_t level = 0;   // lists around it, through their items
  uint64_t item_count = 0;
  uint32_t start = 1;  // 1 for a bulleted list
  bool numbered = false;
  std::optional<model::ListFormat> format;  // the format that applies to it
  std::optional<uint64_t> parent;           // census index of the innermost list around it
};

// The label of one item for the editor.
struct ListItemMarker {
  BlockPath list_path;
  std::string label;
  uint64_t item = 0;
  std::string default_label;
};

// Every list of the body in document pre-order (a list before the lists in its items),
// without formats; the walk stops 64 levels down and past 2000 lists.
std::vector<ListDescription> list_census(const ComposeWindow& window);
// The stored entries bound to the current lists; the window is not changed.
std::vector<ListFormatEntry> match_list_formats(const ComposeWindow& window);
// The census with the format that applies to each list: its own entry's first level, else
// the level of the nearest enclosing list's entry that covers its depth, dropped when it
// does not suit the list's kind.
std::vector<ListDescription> list_descriptions(const ComposeWindow& window);
// The format of the innermost list around the caret.
std::optional<model::ListFormat> current_list_format(const ComposeWindow& window);
// A label per item of every list that has a format; empty when none has.
std::vector<ListItemMarker> list_item_markers(const ComposeWindow& window);
// Binds the levels to the innermost (or outermost) list around the caret; empty levels
// unbind it; with `outermost` the lists inside it lose their own entries. False when the
// caret is in no list.
bool set_list_levels(ComposeWindow& window, std::vector<model::ListFormat> levels, bool outermost);
// Binds the stored entries to the current lists again.
void refresh_list_formats(ComposeWindow& window);

// The number of an item: the list's start plus the item's index, saturating.
uint64_t item_number(uint64_t start, uint64_t index);

// The numbers of the items of the enclosing numbered lists that hold list `index`,
// outermost first (each item's number saturating).
std::vector<uint64_t> enclosing_item_numbers(const std::vector<ListDescription>& lists,
                                             size_t index);

}  // namespace qm::compose
