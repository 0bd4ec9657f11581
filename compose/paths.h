#pragma once

// Block paths and positions in a body. A path walks down from the top-level block list:
// one index picks a block; a list takes one more index (the item), a table two (row and
// cell); a quote or container takes none. A position is a leaf path and an atom offset.
//
// Nothing here keeps state or fails: a path that names nothing yields no block, an
// empty list or a clamped position. Blocks inside more than kMaxNesting containers hold
// no position.

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

#include "compose/body.h"
#include "compose/leaf_content.h"

namespace qm::compose {

inline constexpr unsigned kMaxNesting = 64;

using BlockPath = std::vector<uint64_t>;

struct DocPosition {
  BlockPath path;
  uint64_t offset = 0;  // atoms of the leaf before the position

  friend bool operator==(const DocPosition&, const DocPosition&) = default;
};

// Position order: paths index by index (a proper prefix first), then offsets. For leaf
// paths this is document order.
std::strong_ordering compare_positions(const DocPosition& a, const DocPosition& b);

// The part [from, to) of one leaf that a range covers.
struct LeafSpan {
  BlockPath path;
  uint64_t from = 0;
  uint64_t to = 0;

  friend bool operator==(const LeafSpan&, const LeafSpan&) = default;
};

// The block the path names (of any kind), or null.
const Block* block_at(const BlockList& blocks, const BlockPath& path);
// The same for changing: copies the blocks on the path that snapshots share. Null,
// with nothing copied, when the path names no block.
Block* edit_block_at(BlockList& blocks, const BlockPath& path);
bool path_resolves(const BlockList& blocks, const BlockPath& path);

// The leaf content of a leaf block (a rule gives an empty one).
LeafContent leaf_content_of(const Block& leaf);
// The leaf content at the path, or none when the path names no leaf block.
std::optional<LeafContent> block_at_path(const BlockList& blocks, const BlockPath& path);
// The number of atoms of the leaf at the path; 0 when it names no leaf.
uint64_t leaf_len(const BlockList& blocks, const BlockPath& path);
// Whether the path names a leaf that holds positions (one collect_leaf_paths lists).
bool is_leaf_path(const BlockList& blocks, const BlockPath& path);

// Every leaf that holds positions, in document order (depth first, a container's
// contents before the block after it).
std::vector<BlockPath> collect_leaf_paths(const BlockList& blocks);
// The leaves of the block at `path`, which lies in a block list `level` containers deep,
// as collect_leaf_paths lists them (the block itself when it is a leaf).
std::vector<BlockPath> leaf_paths_under(const Block& block, const BlockPath& path, unsigned level);
// The index of the path among collect_leaf_paths; none when it is not a leaf path.
std::optional<uint64_t> find_leaf_index(const BlockList& blocks, const BlockPath& path);
// The same, 0 when it is not a leaf path.
uint64_t leaf_index(const BlockList& blocks, const BlockPath& path);

// The nearest valid position: the same leaf with the offset clamped; else the start of
// the next leaf after the path; else the end of the last leaf; {[0], 0} without leaves.
DocPosition clamp_position(const BlockList& blocks, const DocPosition& position);
// Start of the first leaf and end of the last; {[], 0} when there is no leaf.
DocPosition doc_start_position(const Body& body);
DocPosition doc_end_position(const Body& body);

// Appends an empty paragraph when no block of the list holds a position.
void ensure_leaf_block(BlockList& blocks);

struct CellRef {
  BlockPath table;  // path of the Table block
  uint64_t row = 0;
  uint64_t cell = 0;

  friend bool operator==(const CellRef&, const CellRef&) = default;
};
// The nearest table cell around the block at the path (looking at most kMaxNesting
// containers out), or none.
std::optional<CellRef> enclosing_table_cell(const BlockList& blocks, const BlockPath& path);

// One span per leaf from the earlier position's leaf to the later one's, in document
// order; empty when the earlier names no leaf; the earlier leaf alone when the later
// names none.
std::vector<LeafSpan> leaf_spans_in_range(const BlockList& blocks, const DocPosition& a,
                                          const DocPosition& b);

// The block list that the path names (the empty path names the top level), or null.
const BlockList* block_list_at_path(const BlockList& blocks, const BlockPath& path);
BlockList* edit_block_list_at_path(BlockList& blocks, const BlockPath& path);

enum class ContainerKind { None, ListItem, BlockList, TableCell, Invalid };

// The container that directly holds a block, given the block's path without its last
// index: the body (None), an item of the list at `path`, the quote or container at
// `path`, or a cell of the table at `path`.
struct ContainerRef {
  ContainerKind kind = ContainerKind::None;
  BlockPath path;
  uint64_t item = 0;  // ListItem
  uint64_t row = 0;   // TableCell
  uint64_t cell = 0;  // TableCell

  friend bool operator==(const ContainerRef&, const ContainerRef&) = default;
};
ContainerRef innermost_container(const BlockList& blocks, const BlockPath& parent);

// The block list that a container holds (for ListItem, BlockList and TableCell), or null.
BlockList* edit_container_blocks(BlockList& blocks, const ContainerRef& container);

// Stores changed leaf content back: the inlines of a paragraph or heading, the text of a
// preformatted block. A rule, a container or a path that names nothing is left alone;
// the block's kind and style never change.
void write_leaf(BlockList& blocks, const BlockPath& path, const LeafContent& leaf);

// The path with its last index dropped (the empty path stays empty).
BlockPath parent_path(const BlockPath& path);
// The path with its last index replaced.
BlockPath sibling_path(const BlockPath& path, uint64_t index);
// The path with one or more indices appended.
BlockPath child_path(const BlockPath& path, std::initializer_list<uint64_t> indices);

}  // namespace qm::compose
