#pragma once

// Character formatting: changes to the style of the selected text of paragraphs and
// headings, or, with nothing selected, to the pending style of the next typed text. The
// callers record the undo step.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "compose/compose_window.h"

namespace qm::compose {

// An edit of one character style.
using TextChange = std::function<void(model::TextStyle&)>;

// Applies the change to the style of every atom of every selected range (the main one
// first, then the extra ranges) in paragraphs and headings; preformatted blocks and rules
// keep theirs. Each distinct style of a leaf is changed once.
void restyle_selection(ComposeWindow& window, const TextChange& change);

// restyle_selection and `dirty` when something is selected (the main range or extra
// ranges); otherwise the change goes to the pending style, starting from the style at the
// caret.
void apply_text_style(ComposeWindow& window, const TextChange& change);
// The same over whole paragraphs: the main range widened to its leaves' starts and ends
// for the change; the selection itself is kept.
void apply_text_style_to_paragraphs(ComposeWindow& window, const TextChange& change);

// The six on/off attributes the toggle commands switch.
enum class TextFlag { Bold, Italic, Underline, Strike, Superscript, Subscript };
// The attribute as the style gives it: an absent bold reads as `in_heading`, any other
// absent flag as false.
bool text_flag(const model::TextStyle& style, TextFlag flag, bool in_heading);
// Writes the attribute; switching superscript or subscript on switches the other off.
void write_text_flag(model::TextStyle& style, TextFlag flag, bool value);

// Whether every selected character that is not white space has the attribute (false when
// there is none); with a collapsed selection, the attribute of the style at the caret.
bool selection_has_flag(const ComposeWindow& window, TextFlag flag);

// The base font size: the body's base size, else 12 points.
float base_font_size(const ComposeWindow& window);
// The next font size step up or down from a size (8 9 10 11 12 14 16 … 48 72, then by
// tens up to 1638; down to 1).
float font_size_up(float size);
float font_size_down(float size);

void clear_text_style(ComposeWindow& window);
void set_font_family(ComposeWindow& window, std::string family);
void set_font_size(ComposeWindow& window, float pt);
// Each distinct style steps from its own size (the base size when it has none).
void grow_font(ComposeWindow& window, float base_size);
void shrink_font(ComposeWindow& window, float base_size);
void set_text_color(ComposeWindow& window, std::optional<model::Color> color);
void set_highlight(ComposeWindow& window, std::optional<model::Color> color);
void set_text_flag(ComposeWindow& window, TextFlag flag, bool value);

// The character parts of the named styles, over whole paragraphs.
void apply_normal_text_style(ComposeWindow& window, std::optional<std::string> font,
                             model::Color color);
void apply_code_text_style(ComposeWindow& window);
void apply_title_text_style(ComposeWindow& window);
void apply_subtitle_text_style(ComposeWindow& window);
void apply_quote_text_style(ComposeWindow& window);
void apply_intense_quote_text_style(ComposeWindow& window, model::Color color);
// The font always; size, bold, italic and colour only when a size is given.
void apply_heading_text_style(ComposeWindow& window, std::optional<std::string> font,
                              std::optional<float> size, std::optional<bool> bold,
                              std::optional<bool> italic, std::optional<model::Color> color);
void apply_custom_text_style(ComposeWindow& window, const model::TextStyle& style);

// Selects every run of characters styled like the start of the selection (the first as
// the selection, the rest as extra ranges) and returns their number; 0 changes nothing.
uint64_t select_similar_formatting(ComposeWindow& window);

// Makes the first character of the paragraph or heading at the path a drop cap (three
// times the base size, at most 1638 points, bold), or ("none") plain again. False when the
// leaf is not a paragraph or heading or holds no character.
bool apply_drop_cap(ComposeWindow& window, const BlockPath& path, std::string_view kind,
                    float base_size);

}  // namespace qm::compose
