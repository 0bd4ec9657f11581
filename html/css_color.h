#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/color.h"

namespace qm::html {

using model::Color;

// A CSS colour: a named colour (the 148 of CSS and "windowtext", "window", "buttonface",
// "graytext"), "transparent", "#" with 3, 4, 6 or 8 hexadecimal digits, or an rgb(), rgba(),
// hsl() or hsla() function with commas, spaces and an optional "/ alpha". Surrounding white
// space and trailing ";" are ignored; channels out of range are clamped. Nothing when the
// text is not a colour.
std::optional<Color> parse_css_color(std::string_view text);

// 3, 4, 6 or 8 hexadecimal digits after any number of "#" (also none), for colours stored
// as text.
std::optional<Color> parse_hex_color(std::string_view text);

// The value of an HTML colour attribute ("bgcolor", "color", "text"): a CSS colour, or
// exactly 3 or 6 bare hexadecimal digits.
std::optional<Color> parse_attribute_color(std::string_view text);

// The first colour among the space-separated words of a shorthand value such as
// "1px solid #c8c8c8".
std::optional<Color> find_color_in_value(std::string_view text);

// "#rrggbb", or "#rrggbbaa" when the colour is not opaque; lower-case digits.
std::string color_to_hex(Color color);

// Every channel moved from `from` towards `to` by `factor` (clamped to 0..1).
Color blend_colors(Color from, Color to, float factor);

// The WCAG 2 contrast ratio of two colours, 1 to 21; alpha is ignored.
float contrast_ratio(Color first, Color second);

// A colour channel or alpha: a number, a percentage of `scale`, or a number followed by
// "deg". Clamped to -100000..100000; nothing when unreadable.
std::optional<float> parse_color_number(std::string_view text, float scale);

struct Rgb {
  float red;
  float green;
  float blue;
};

// Hue in degrees (any value), saturation and lightness as fractions; channels 0 to 255.
Rgb hsl_to_rgb(float hue, float saturation, float lightness);

// The pieces of `text` between the `separator`s that stand outside quotes and parentheses,
// untrimmed, empty pieces included; an empty text gives one empty piece.
std::vector<std::string_view> split_unquoted(std::string_view text, char separator);

// A CSS number: optional sign, digits with an optional decimal point, optional exponent.
// Nothing for any other character or a result that is not finite.
std::optional<float> parse_css_number(std::string_view text);

}  // namespace qm::html
