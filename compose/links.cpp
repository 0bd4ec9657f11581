#include "compose/links.h"

#include <algorithm>

#include "compose/range_text.h"
#include "compose/selection.h"
#include "compose/typing.h"
#include "compose/undo.h"

namespace qm::compose {
namespace {

// The target of an atom; none for an index outside the style table.
std::optional<std::optional<std::string>> target_of(const LeafContent& leaf, const LeafAtom& atom) {
  if (atom.style >= leaf.styles.size()) return std::nullopt;
  return leaf.styles[atom.style].link;
}

}  // namespace

std::optional<std::string> link_at_cursor(const ComposeWindow& window) {
  const auto leaf = block_at_path(window.body.blocks, window.selection.focus.path);
  if (!leaf || leaf->atoms.empty()) return std::nullopt;
  const uint64_t o = std::min<uint64_t>(window.selection.focus.offset, leaf->atoms.size());
  return atom_style(*leaf, leaf->atoms[o > 0 ? o - 1 : 0]).link;
}

std::pair<uint64_t, uint64_t> link_extent(const LeafContent& leaf, uint64_t i,
                                          const std::optional<std::string>& target) {
  const uint64_t c = std::min<uint64_t>(i, leaf.atoms.size());
  const auto same = [&](uint64_t k) {
    const auto t = target_of(leaf, leaf.atoms[k]);
    return t && *t == target;
  };
  uint64_t start = c;
  while (start > 0 && same(start - 1)) --start;
  uint64_t end = c;
  while (end < leaf.atoms.size() && same(end)) ++end;
  return {start, end};
}

void set_selection_link(ComposeWindow& window, const std::optional<std::string>& target) {
  const DocRange range = ordered(window.selection);
  for (const LeafSpan& span : leaf_spans_in_range(window.body.blocks, range.start, range.end)) {
    auto leaf = block_at_path(window.body.blocks, span.path);
    if (!leaf || (leaf->kind != LeafKind::Paragraph && leaf->kind != LeafKind::Heading)) continue;
    restyle_atoms(*leaf, span.from, span.to, [&](RunStyle& run) { run.link = target; });
    write_leaf(window.body.blocks, span.path, *leaf);
  }
  window.dirty = true;
}

void insert_link(ComposeWindow& window, const std::optional<std::string>& target,
                 const std::optional<std::string>& text) {
  normalize_after_edit(window);
  const bool has_text = text && !text->empty();
  if (window.selection.collapsed()) {
    if (target) {
      const DocPosition start = window.selection.focus;
      insert_text(window, has_text ? *text : *target);
      const DocPosition end = window.selection.focus;
      window.selection = {start, end};
      set_selection_link(window, target);
      window.selection = collapsed_selection(end);
      return;
    }
    const DocPosition caret = window.selection.focus;
    auto leaf = block_at_path(window.body.blocks, caret.path);
    if (!leaf) return;
    const uint64_t m = std::min<uint64_t>(leaf->atoms.size(), caret.offset);
    if (m == 0) return;
    const auto before = target_of(*leaf, leaf->atoms[m - 1]);
    if (!before || !*before) return;
    const auto [from, to] = link_extent(*leaf, m - 1, *before);
    restyle_atoms(*leaf, from, to, [](RunStyle& run) { run.link.reset(); });
    write_leaf(window.body.blocks, caret.path, *leaf);
    window.dirty = true;
    return;
  }
  if (has_text && *text != selected_text(window)) {
    const DocPosition start = ordered(window.selection).start;
    insert_text(window, *text);
    window.selection = {start, window.selection.focus};
  }
  set_selection_link(window, target);
}

}  // namespace qm::compose
