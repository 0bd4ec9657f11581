#pragma once

// The selection of a compose window and what stands at the caret.

#include <optional>
#include <utility>
#include <vector>

#include "compose/compose_window.h"

namespace qm::compose {

// A range with start not after end in position order.
struct DocRange {
  DocPosition start;
  DocPosition end;

  friend bool operator==(const DocRange&, const DocRange&) = default;
};

DocRange ordered(const DocSelection& selection);
DocSelection collapsed_selection(const DocPosition& position);

// Clamps both ends into the body (giving it a leaf if it has none), clears the pending
// style and the extra ranges, then lets an armed format painter style the new selection.
void set_selection(ComposeWindow& window, DocPosition anchor, DocPosition focus);
void set_cursor(ComposeWindow& window, const DocPosition& position);
void select_all(ComposeWindow& window);

// The main selection, then each extra range, each ordered; never empty.
std::vector<DocRange> selection_ranges(const ComposeWindow& window);
// The leaves the main selection touches, in document order (the caret's leaf when it is
// collapsed).
std::vector<BlockPath> selected_block_paths(const ComposeWindow& window);

// The pending style, else the style of the atom before the caret (the first atom at the
// start of a leaf), without its link; the default style in an empty leaf.
model::TextStyle char_style_at_cursor(const ComposeWindow& window);
// The paragraph style of the paragraph or heading at the caret, else the default.
model::ParaStyle para_style_at_cursor(const ComposeWindow& window);
// The innermost list around the caret: its path and kind.
std::optional<std::pair<BlockPath, model::ListKind>> list_at_cursor(const ComposeWindow& window);

// After a backward deletion: a preface resume point that stood at the old caret follows
// the caret.
void keep_preface_resume(ComposeWindow& window, const DocPosition& old_caret);

// The selection as numbers of leaves in document order, to survive changes that move
// blocks in and out of containers.
struct LeafIndices {
  uint64_t anchor_leaf = 0;
  uint64_t anchor_offset = 0;
  uint64_t focus_leaf = 0;
  uint64_t focus_offset = 0;
};
LeafIndices selection_leaf_indices(const ComposeWindow& window);
// Puts the selection on the same leaf numbers (the last leaf for numbers past the end),
// then normalizes. Extra ranges are left alone.
void restore_selection_from_leaf_indices(ComposeWindow& window, const LeafIndices& indices);

}  // namespace qm::compose
