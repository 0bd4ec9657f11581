#pragma once

// Paragraph formatting of the paragraphs and headings the selection touches, and the
// format painter.

#include <functional>

#include "compose/compose_window.h"

namespace qm::compose {

// An edit of one paragraph style.
using ParaChange = std::function<void(model::ParaStyle&)>;

// Applies the change to every paragraph and heading the main selection touches. It
// neither normalizes nor sets `dirty`.
void apply_para_style(ComposeWindow& window, const ParaChange& change);

// With a painter armed and a selection that is not collapsed: records an undo step, gives
// the selected text the painter's character style and the touched paragraphs its
// paragraph style, and disarms a painter that is not sticky. Run by set_selection.
void apply_format_painter(ComposeWindow& window);

}  // namespace qm::compose
