#pragma once

// List formats made from texts and names, the CSS names of formats, and the built-in
// multilevel list styles. Nothing here keeps state or fails.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/list_format.h"

namespace qm::compose {

// Glyphs, prefixes and suffixes made here keep at most this many characters.
inline constexpr size_t kMaxListAffixChars = 16;

// "disc", "circle", "square", "decimal", "lower-roman", … for the formats CSS can show.
std::optional<std::string_view> list_style_css_name(const model::ListFormat& format);

// A number style from a name such as "lowerRoman", "decimal-leading-zero" or "I".
std::optional<model::NumberStyle> parse_list_style_type(std::string_view text);

// A numbered format from a pattern such as "(a)", "Step 1:" or "Article I.".
model::ListFormat parse_number_pattern(std::string_view pattern,
                                       std::optional<model::NumberStyle> style);
// A bullet of the glyph, trimmed and cut; "•" when nothing is left.
model::ListFormat bullet_format(std::string_view glyph);
model::ListFormat number_format(model::NumberStyle style, std::string_view prefix,
                                std::string_view suffix);
// The preset of a name such as "disc", "check" or "lowerAlphaParen".
std::optional<model::ListFormat> named_list_format(std::string_view name);

// The nine level formats of a built-in multilevel list style such as "numbered" or
// "article"; none for other names.
std::optional<std::vector<model::ListFormat>> list_style_library(std::string_view name);

// The entries of the multilevel list gallery, in order.
struct ListStyleEntry {
  std::string_view name;
  std::string_view label;
};
const std::vector<ListStyleEntry>& list_style_gallery();

}  // namespace qm::compose
