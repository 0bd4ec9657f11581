#pragma once

// Making, converting and removing lists over the selection, taking items out of a list,
// and moving one item a level in or out. Only list kinds and items change here; list
// formats are bound separately. The callers record undo steps.

#include <cstdint>

#include "compose/compose_window.h"

namespace qm::compose {

// Lists nest at most this deep: an item at this depth is not moved deeper.
inline constexpr unsigned kMaxListDepth = 9;

enum class ListChoice { Bulleted, Numbered, None };

// The number of List blocks the path passes through.
unsigned list_depth(const BlockList& blocks, const BlockPath& path);

// In a list: converts the whole list to the other kind, or (kind None, or the kind the
// list already has) takes the selected paragraphs out of every list around them. Outside
// lists: makes the selected sibling blocks one new list (lists among them give their
// items). The selection stays on the same leaves.
void apply_list_format(ComposeWindow& window, ListChoice kind, uint32_t start);

// Replaces the list at `list_path` by: a list of the items before `first`, the blocks of
// items first..last (clamped), a list of the items after (a numbered rest keeps its
// numbers); one empty paragraph when nothing is left.
void unwrap_list_items(BlockList& blocks, const BlockPath& list_path, uint64_t first,
                       uint64_t last);

// Sets the start of the numbered list at the caret; elsewhere makes the selection (or the
// bulleted list at the caret) a numbered list starting there.
void set_list_start(ComposeWindow& window, uint32_t start);

// Moves the item whose first block is at `path` under its previous sibling (into a list
// of the same kind at the end of that item). False when it is the first item, lies
// kMaxListDepth lists deep, or is not in a list.
bool demote_list_item(BlockList& blocks, const BlockPath& path);
// Moves the item whose first block is at `path` out to the enclosing list, right after
// the item that held it, with the items that followed it as a list under it; an item of
// a list that lies in no list item leaves the list. False when it is not in a list.
bool promote_list_item(BlockList& blocks, const BlockPath& path);

}  // namespace qm::compose
