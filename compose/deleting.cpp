#include "compose/deleting.h"

#include <algorithm>

#include "compose/list_structure.h"
#include "compose/range_text.h"
#include "compose/selection.h"
#include "compose/undo.h"

namespace qm::compose {
namespace {

bool same_cell_context(const BlockList& blocks, const BlockPath& a, const BlockPath& b) {
  return enclosing_table_cell(blocks, a) == enclosing_table_cell(blocks, b);
}

void cut_at(LeafContent& leaf, uint64_t offset) {
  leaf.atoms.resize(std::min<uint64_t>(offset, leaf.atoms.size()));
}

void remove_all(BlockList& blocks, const std::vector<BlockPath>& paths) {
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) remove_block(blocks, *it);
}

void between(const BlockList& list, BlockPath& prefix, unsigned depth, const BlockPath& start,
             const BlockPath& end, std::vector<BlockPath>& out) {
  if (depth > kMaxNesting) return;
  uint64_t i = 0;
  for (const Block& b : list) {
    prefix.push_back(i++);
    const auto leaves = leaf_paths_under(b, prefix, depth);
    if (!leaves.empty()) {
      if (leaves.front() > start && leaves.back() <= end) {
        out.push_back(prefix);
      } else if (leaves.back() > start && leaves.front() <= end) {
        if (const auto* l = std::get_if<ListBlock>(&b)) {
          for (uint64_t k = 0; k < l->items.size(); ++k) {
            prefix.push_back(k);
            between(l->items[k], prefix, depth + 1, start, end, out);
            prefix.pop_back();
          }
        } else if (const auto* q = std::get_if<QuoteBlock>(&b)) {
          between(q->blocks, prefix, depth + 1, start, end, out);
        } else if (const auto* c = std::get_if<ContainerBlock>(&b)) {
          between(c->blocks, prefix, depth + 1, start, end, out);
        } else if (const auto* t = std::get_if<TableBlock>(&b)) {
          for (uint64_t r = 0; r < t->rows.size(); ++r) {
            for (uint64_t c = 0; c < t->rows[r].size(); ++c) {
              prefix.push_back(r);
              prefix.push_back(c);
              between(t->rows[r][c].blocks, prefix, depth + 1, start, end, out);
              prefix.resize(prefix.size() - 2);
            }
          }
        }
      }
    }
    prefix.pop_back();
  }
}

// Puts the caret, collapsed, at the position.
void collapse_at(ComposeWindow& window, const DocPosition& position) {
  window.selection = collapsed_selection(position);
}

// Puts the caret at the start of leaf number k in document order (the last leaf for a
// number past the end), after a change moved the leaves about.
void collapse_at_leaf(ComposeWindow& window, uint64_t k) {
  const auto leaves = collect_leaf_paths(window.body.blocks);
  collapse_at(window,
              {leaves.empty() ? BlockPath{} : leaves[std::min<uint64_t>(k, leaves.size() - 1)], 0});
  normalize_after_edit(window);
  window.dirty = true;
}

}  // namespace

DocPosition delete_range(BlockList& blocks, const DocPosition& start, const DocPosition& end) {
  if (compare_positions(start, end) >= 0) return start;
  if (start.path == end.path) {
    auto leaf = block_at_path(blocks, start.path);
    if (!leaf) return start;
    const uint64_t e = std::min<uint64_t>(end.offset, leaf->atoms.size());
    const uint64_t s = std::min(start.offset, e);
    leaf->atoms.erase(leaf->atoms.begin() + static_cast<std::ptrdiff_t>(s),
                      leaf->atoms.begin() + static_cast<std::ptrdiff_t>(e));
    write_leaf(blocks, start.path, *leaf);
    return start;
  }
  if (same_cell_context(blocks, start.path, end.path)) {
    const auto end_leaf = block_at_path(blocks, end.path);
    const LeafContent tail =
        end_leaf ? leaf_slice(*end_leaf, end.offset, end_leaf->atoms.size()) : LeafContent{};
    remove_all(blocks, blocks_between(blocks, start.path, end.path));
    auto leaf = block_at_path(blocks, start.path);
    if (!leaf) return start;
    if (leaf->kind == LeafKind::Rule) {
      BlockList& holder = *edit_block_list_at_path(blocks, parent_path(start.path));
      holder.set(start.path.back(), Block::Paragraph{{}, inlines_from_atoms(tail)});
      return {start.path, 0};
    }
    cut_at(*leaf, start.offset);
    insert_leaf_atoms(*leaf, leaf->atoms.size(), tail);
    write_leaf(blocks, start.path, *leaf);
    return start;
  }
  const auto leaves = collect_leaf_paths(blocks);
  const auto it = std::lower_bound(leaves.begin(), leaves.end(), end.path);
  if (it == leaves.end() || *it != end.path) return start;
  const BlockPath before_end = it == leaves.begin() ? start.path : *(it - 1);
  if (auto end_leaf = block_at_path(blocks, end.path)) {
    end_leaf->atoms.erase(end_leaf->atoms.begin(),
                          end_leaf->atoms.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(
                                                        end.offset, end_leaf->atoms.size())));
    write_leaf(blocks, end.path, *end_leaf);
  }
  if (start.path < before_end) remove_all(blocks, blocks_between(blocks, start.path, before_end));
  auto leaf = block_at_path(blocks, start.path);
  if (!leaf) return start;
  if (leaf->kind == LeafKind::Rule) {
    edit_block_list_at_path(blocks, parent_path(start.path))
        ->set(start.path.back(), empty_paragraph());
    return {start.path, 0};
  }
  cut_at(*leaf, start.offset);
  write_leaf(blocks, start.path, *leaf);
  return start;
}

std::vector<BlockPath> blocks_between(const BlockList& blocks, const BlockPath& start,
                                      const BlockPath& end) {
  std::vector<BlockPath> out;
  BlockPath prefix;
  between(blocks, prefix, 0, start, end, out);
  return out;
}

void remove_block(BlockList& blocks, const BlockPath& path) {
  if (path.empty()) return;
  const BlockPath holder_path = parent_path(path);
  const ContainerRef c = innermost_container(blocks, holder_path);
  const BlockList* holder = block_list_at_path(blocks, holder_path);
  if (holder == nullptr || path.back() >= holder->size()) return;
  BlockList& target = *edit_block_list_at_path(blocks, holder_path);
  target.erase(path.back());
  if (!target.empty()) return;
  switch (c.kind) {
    case ContainerKind::None:
    case ContainerKind::TableCell:
      target.push_back(empty_paragraph());
      break;
    case ContainerKind::ListItem: {
      auto& list = std::get<ListBlock>(*edit_block_at(blocks, c.path));
      list.items.erase(list.items.begin() + static_cast<std::ptrdiff_t>(c.item));
      if (list.items.empty()) remove_block(blocks, c.path);
      break;
    }
    case ContainerKind::BlockList:
      remove_block(blocks, c.path);
      break;
    case ContainerKind::Invalid:
      break;
  }
}

bool is_removable_empty_paragraph(const BlockList& blocks, const BlockPath& path) {
  const Block* b = block_at(blocks, path);
  return b != nullptr && std::holds_alternative<Block::Paragraph>(*b) &&
         leaf_len(blocks, path) == 0 && !enclosing_table_cell(blocks, path);
}

bool delete_selection(ComposeWindow& window) {
  if (window.selection.collapsed()) return false;
  const DocRange range = ordered(window.selection);
  const DocPosition p =
      clamp_position(window.body.blocks, delete_range(window.body.blocks, range.start, range.end));
  collapse_at(window, p);
  window.extra_ranges.clear();
  window.dirty = true;
  ++window.edit_count;
  return true;
}

void delete_between(ComposeWindow& window, const DocPosition& a, const DocPosition& b) {
  const DocRange range = ordered({a, b});
  const DocPosition start = clamp_position(window.body.blocks, range.start);
  const DocPosition end = clamp_position(window.body.blocks, range.end);
  collapse_at(window,
              clamp_position(window.body.blocks, delete_range(window.body.blocks, start, end)));
  window.dirty = true;
  ++window.edit_count;
}

void delete_backward(ComposeWindow& window) {
  normalize_after_edit(window);
  if (delete_selection(window)) return;
  const BlockPath p = window.selection.focus.path;
  const uint64_t o = window.selection.focus.offset;
  BlockList& blocks = window.body.blocks;
  if (o > 0) {
    delete_between(window, {p, o - 1}, {p, o});
    return;
  }
  if (p.empty()) return;
  const ContainerRef c = innermost_container(blocks, parent_path(p));
  if (c.kind == ContainerKind::ListItem && p.back() == 0) {
    const uint64_t k = leaf_index(blocks, p);
    unwrap_list_items(blocks, c.path, c.item, c.item);
    collapse_at_leaf(window, k);
    return;
  }
  const auto leaves = collect_leaf_paths(blocks);
  const auto j = std::find(leaves.begin(), leaves.end(), p);
  if (j == leaves.end() || j == leaves.begin()) return;
  const BlockPath q = *(j - 1);
  const uint64_t q_len = leaf_len(blocks, q);
  if (same_cell_context(blocks, p, q)) {
    delete_between(window, {q, q_len}, {p, 0});
    return;
  }
  if (j + 1 != leaves.end() && is_removable_empty_paragraph(blocks, p)) {
    remove_block(blocks, p);
    window.dirty = true;
    ++window.edit_count;
  }
  collapse_at(window, clamp_position(blocks, {q, q_len}));
  window.extra_ranges.clear();
}

void delete_forward(ComposeWindow& window) {
  normalize_after_edit(window);
  if (delete_selection(window)) return;
  const BlockPath p = window.selection.focus.path;
  const uint64_t o = window.selection.focus.offset;
  BlockList& blocks = window.body.blocks;
  if (o < leaf_len(blocks, p)) {
    delete_between(window, {p, o}, {p, o + 1});
    return;
  }
  const auto leaves = collect_leaf_paths(blocks);
  const auto k = std::find(leaves.begin(), leaves.end(), p);
  if (k == leaves.end() || k + 1 == leaves.end()) return;
  const BlockPath n = *(k + 1);
  if (same_cell_context(blocks, p, n)) {
    delete_between(window, {p, o}, {n, 0});
    return;
  }
  if (!is_removable_empty_paragraph(blocks, p)) return;
  const auto number = static_cast<uint64_t>(k - leaves.begin());
  remove_block(blocks, p);
  collapse_at_leaf(window, number);
  ++window.edit_count;
}

}  // namespace qm::compose
