#include "compose/selection.h"

#include <algorithm>

#include "compose/para_format.h"
#include "compose/undo.h"

namespace qm::compose {

DocRange ordered(const DocSelection& selection) {
  if (compare_positions(selection.focus, selection.anchor) < 0) {
    return {selection.focus, selection.anchor};
  }
  return {selection.anchor, selection.focus};
}

DocSelection collapsed_selection(const DocPosition& position) {
  return {position, position};
}

void set_selection(ComposeWindow& window, DocPosition anchor, DocPosition focus) {
  ensure_leaf_block(window.body.blocks);
  window.selection.anchor = clamp_position(window.body.blocks, anchor);
  window.selection.focus = clamp_position(window.body.blocks, focus);
  window.pending_style.reset();
  window.extra_ranges.clear();
  apply_format_painter(window);
}

void set_cursor(ComposeWindow& window, const DocPosition& position) {
  set_selection(window, position, position);
}

void select_all(ComposeWindow& window) {
  ensure_leaf_block(window.body.blocks);
  const auto leaves = collect_leaf_paths(window.body.blocks);
  set_selection(window, {leaves.front(), 0},
                {leaves.back(), leaf_len(window.body.blocks, leaves.back())});
}

std::vector<DocRange> selection_ranges(const ComposeWindow& window) {
  std::vector<DocRange> ranges{ordered(window.selection)};
  for (const auto& extra : window.extra_ranges) ranges.push_back(ordered(extra));
  return ranges;
}

std::vector<BlockPath> selected_block_paths(const ComposeWindow& window) {
  std::vector<BlockPath> paths;
  for (auto& span :
       leaf_spans_in_range(window.body.blocks, window.selection.anchor, window.selection.focus)) {
    paths.push_back(std::move(span.path));
  }
  return paths;
}

model::TextStyle char_style_at_cursor(const ComposeWindow& window) {
  if (window.pending_style) return *window.pending_style;
  const auto leaf = block_at_path(window.body.blocks, window.selection.focus.path);
  if (!leaf || leaf->atoms.empty()) return {};
  const uint64_t o = std::min<uint64_t>(window.selection.focus.offset, leaf->atoms.size());
  return atom_style(*leaf, leaf->atoms[o > 0 ? o - 1 : 0]).style;
}

model::ParaStyle para_style_at_cursor(const ComposeWindow& window) {
  const Block* b = block_at(window.body.blocks, window.selection.focus.path);
  if (b == nullptr) return {};
  if (const auto* p = std::get_if<Block::Paragraph>(b)) return p->style;
  if (const auto* h = std::get_if<Block::Heading>(b)) return h->style;
  return {};
}

std::optional<std::pair<BlockPath, model::ListKind>> list_at_cursor(const ComposeWindow& window) {
  BlockPath prefix = window.selection.focus.path;
  while (prefix.size() > 1) {
    prefix.pop_back();
    const Block* b = block_at(window.body.blocks, prefix);
    if (const auto* list = b == nullptr ? nullptr : std::get_if<ListBlock>(b)) {
      return std::make_pair(prefix, list->kind);
    }
  }
  return std::nullopt;
}

void keep_preface_resume(ComposeWindow& window, const DocPosition& old_caret) {
  if (window.preface_resume && *window.preface_resume == old_caret) {
    window.preface_resume = window.selection.focus;
  }
}

LeafIndices selection_leaf_indices(const ComposeWindow& window) {
  const auto leaves = collect_leaf_paths(window.body.blocks);
  const auto number = [&](const BlockPath& path) -> uint64_t {
    const auto it = std::find(leaves.begin(), leaves.end(), path);
    return it == leaves.end() ? 0 : static_cast<uint64_t>(it - leaves.begin());
  };
  return {number(window.selection.anchor.path), window.selection.anchor.offset,
          number(window.selection.focus.path), window.selection.focus.offset};
}

void restore_selection_from_leaf_indices(ComposeWindow& window, const LeafIndices& indices) {
  const auto leaves = collect_leaf_paths(window.body.blocks);
  const auto path = [&](uint64_t n) -> BlockPath {
    if (leaves.empty()) return {};
    return leaves[std::min<uint64_t>(n, leaves.size() - 1)];
  };
  window.selection.anchor = {path(indices.anchor_leaf), indices.anchor_offset};
  window.selection.focus = {path(indices.focus_leaf), indices.focus_offset};
  normalize_after_edit(window);
}

}  // namespace qm::compose
