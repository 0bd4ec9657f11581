#include "compose/para_format.h"

#include "compose/char_format.h"
#include "compose/selection.h"
#include "compose/undo.h"

namespace qm::compose {

void apply_para_style(ComposeWindow& window, const ParaChange& change) {
  for (const BlockPath& path : selected_block_paths(window)) {
    const Block* b = block_at(window.body.blocks, path);
    if (b == nullptr || !(std::holds_alternative<Block::Paragraph>(*b) ||
                          std::holds_alternative<Block::Heading>(*b))) {
      continue;
    }
    Block& target = *edit_block_at(window.body.blocks, path);
    if (auto* p = std::get_if<Block::Paragraph>(&target)) change(p->style);
    if (auto* h = std::get_if<Block::Heading>(&target)) change(h->style);
  }
}

void apply_format_painter(ComposeWindow& window) {
  if (window.selection.collapsed() || !window.painter) return;
  const FormatPainter painter = *window.painter;
  push_undo_snapshot(window);
  restyle_selection(window, [&](model::TextStyle& style) { style = painter.style; });
  apply_para_style(window, [&](model::ParaStyle& para) { para = painter.para; });
  if (!painter.sticky) window.painter.reset();
  window.dirty = true;
}

}  // namespace qm::compose
