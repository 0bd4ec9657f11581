#pragma once

// Deleting content: a range, the selection, and the Backspace and Delete keys with their
// behaviour at block boundaries. None records undo steps; none fails.

#include <vector>

#include "compose/compose_window.h"

namespace qm::compose {

// Deletes from start to end (start before end). Ends in the same table cell, or both
// outside tables, join: the start leaf keeps its kind and style and gets what is left of
// the end leaf. Across cells only the parts in between are emptied. Returns where the
// caret belongs.
DocPosition delete_range(BlockList& blocks, const DocPosition& start, const DocPosition& end);

// The outermost blocks that lie wholly after the start leaf and at or before the end
// leaf, in document order; blocks without leaves are never listed.
std::vector<BlockPath> blocks_between(const BlockList& blocks, const BlockPath& start,
                                      const BlockPath& end);

// Removes the block; a list item, list, quote or container left empty goes too, and the
// body or a table cell left empty gets an empty paragraph.
void remove_block(BlockList& blocks, const BlockPath& path);

// An empty paragraph (not a heading) outside any table.
bool is_removable_empty_paragraph(const BlockList& blocks, const BlockPath& path);

// Deletes the main selection and collapses it at its start; false, with nothing changed,
// when it is collapsed.
bool delete_selection(ComposeWindow& window);
// Deletes between two positions (either order) and puts the caret there.
void delete_between(ComposeWindow& window, const DocPosition& a, const DocPosition& b);

// Backspace and Delete.
void delete_backward(ComposeWindow& window);
void delete_forward(ComposeWindow& window);

}  // namespace qm::compose
