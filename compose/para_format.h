#pragma once

// Paragraph formatting of the paragraphs and headings the selection touches, headings,
// indents and list levels, rules as borders, table borders, sorting, and the format
// painter. The callers record the undo step.

#include <compare>
#include <functional>
#include <optional>
#include <string_view>

#include "compose/compose_window.h"

namespace qm::compose {

// An edit of one paragraph style.
using ParaChange = std::function<void(model::ParaStyle&)>;

// Pixels of one indent step, and the indent's bounds.
inline constexpr float kIndentStepPx = 48;
inline constexpr float kMaxIndentPx = 960;

// The paragraph changes of the formatting commands.
ParaChange line_spacing_change(float multiple);
ParaChange paragraph_spacing_change(std::optional<float> before_px, std::optional<float> after_px);
ParaChange alignment_change(model::Align align);
ParaChange reset_change();
ParaChange code_change();
ParaChange no_spacing_change();
ParaChange quote_change();
ParaChange intense_quote_change();
ParaChange list_paragraph_change();
ParaChange style_set_heading_change(model::Align align, bool shade, uint8_t level,
                                    model::Color color);
ParaChange copy_change(const model::ParaStyle& style);
ParaChange shading_change(std::optional<model::Color> color);
ParaChange style_set_spacing_change(float after_pt, float multiple);

// Applies the change to every paragraph and heading the main selection touches. It
// neither normalizes nor sets `dirty`.
void apply_para_style(ComposeWindow& window, const ParaChange& change);
void apply_custom_para_style(ComposeWindow& window, const model::ParaStyle& style);
void set_paragraph_shading(ComposeWindow& window, std::optional<model::Color> color);
// The style-set spacing on every paragraph and heading of the body.
void apply_style_set_spacing(ComposeWindow& window, float after_pt, float multiple);

// Turns the touched paragraphs and headings into headings of the level (0 taken as 1,
// above 6 as 6) or into paragraphs, keeping their style and text.
void set_heading_level(ComposeWindow& window, bool to_heading, uint8_t level);

// Indents or outdents the touched blocks by one step: list items move a level in or out
// (an item that cannot move deeper is indented instead), other paragraphs change their
// indent. With a target level (1 to 9) list items move to that depth and nothing else
// changes.
void indent_paragraphs(ComposeWindow& window, bool increase, std::optional<uint32_t> target);

// Adds or removes a rule right before the first (before) or after the last touched leaf.
// False when there was nothing to do.
bool apply_borders(ComposeWindow& window, bool before, bool add);
// Switches the border of the table whose cell holds the caret; false when it has no such
// cell or the border is already so.
bool set_table_border(ComposeWindow& window, bool on);
// The cell that directly holds the caret's leaf, for change, or null.
TableCell* cell_at_focus(ComposeWindow& window);

// Sorts the rows of the table, the items of the list, or the sibling blocks that the
// selection spans, by their text (stable).
void sort_selected_blocks(ComposeWindow& window, bool descending);
// The order of two sort keys: numbers (read from the trimmed text) among themselves by
// value and before every text; texts by their lower-case bytes; "nan" counts as text. A
// total order, reversed when descending.
std::weak_ordering compare_sort_texts(std::string_view a, std::string_view b, bool descending);

// With a painter armed and a selection that is not collapsed: records an undo step, gives
// the selected text the painter's character style and the touched paragraphs its
// paragraph style, and disarms a painter that is not sticky. Run by set_selection.
void apply_format_painter(ComposeWindow& window);

}  // namespace qm::compose
