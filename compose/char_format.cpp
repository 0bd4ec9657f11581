#include "compose/char_format.h"

#include "compose/selection.h"

namespace qm::compose {

void restyle_selection(ComposeWindow& window, const TextChange& change) {
  for (const DocRange& range : selection_ranges(window)) {
    for (const LeafSpan& span : leaf_spans_in_range(window.body.blocks, range.start, range.end)) {
      if (span.from >= span.to) continue;
      auto leaf = block_at_path(window.body.blocks, span.path);
      if (!leaf || leaf->kind == LeafKind::Pre || leaf->kind == LeafKind::Rule) continue;
      restyle_atoms(*leaf, span.from, span.to, [&](RunStyle& run) { change(run.style); });
      write_leaf(window.body.blocks, span.path, *leaf);
    }
  }
}

}  // namespace qm::compose
