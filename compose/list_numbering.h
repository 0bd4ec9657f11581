#pragma once

// List formats made from texts, numbers written in the number styles, the labels of list
// items, and the CSS names of formats. Nothing here keeps state or fails.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compose/list_format.h"

namespace qm::compose {

// Glyphs, prefixes and suffixes made here keep at most this many characters.
inline constexpr size_t kMaxListAffixChars = 16;

// 1 -> A, 26 -> Z, 27 -> AA (bijective base 26); "0" for 0.
std::string alpha_numeral(uint64_t n);
// 1 to 3999 in greedy subtractive form (1994 -> MCMXCIV); other numbers in decimal.
std::string roman_numeral(uint64_t n);
std::string format_list_number(NumberStyle style, uint64_t n);

// The label of item number n: a bullet's glyph; prefix, the enclosing numbers each with
// "." when chained, n in the style, suffix.
std::string multilevel_label(const ListFormat& format, uint64_t n,
                             const std::vector<uint64_t>& enclosing);

// "disc", "circle", "square", "decimal", "lower-roman", … for the formats CSS can show.
std::optional<std::string_view> list_style_css_name(const ListFormat& format);

// A number style from a name such as "lowerRoman", "decimal-leading-zero" or "I".
std::optional<NumberStyle> parse_list_style_type(std::string_view text);

// A numbered format from a pattern such as "(a)", "Step 1:" or "Article I.".
ListFormat parse_number_pattern(std::string_view pattern, std::optional<NumberStyle> style);
// A bullet of the glyph, trimmed and cut; "•" when nothing is left.
ListFormat bullet_format(std::string_view glyph);
ListFormat number_format(NumberStyle style, std::string_view prefix, std::string_view suffix);
// The preset of a name such as "disc", "check" or "lowerAlphaParen".
std::optional<ListFormat> named_list_format(std::string_view name);

// The nine level formats of a built-in multilevel list style such as "numbered" or
// "article"; none for other names.
std::optional<std::vector<ListFormat>> list_style_library(std::string_view name);

// The entries of the multilevel list gallery, in order.
struct ListStyleEntry {
  std::string_view name;
  std::string_view label;
};
const std::vector<ListStyleEntry>& list_style_gallery();

}  // namespace qm::compose
