#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::html {

// A CSS length: absolute units converted to pixels (96 per inch), or a percentage as
// written. Payloads lie within -100000..100000.
struct CssLength {
  enum class Unit { Px, Percent };
  Unit unit = Unit::Px;
  float value = 0;

  friend bool operator==(const CssLength&, const CssLength&) = default;
};

// A number with an optional unit (px, %, pt, pc, in, cm, mm, q, em, ex, ch, rem; none means
// px). `em_px` is the size of one em in pixels. Nothing when unreadable.
std::optional<CssLength> parse_css_length(std::string_view text, float em_px);

// The pixel values of a "margin" or "padding" shorthand: "auto" and percentages count as 0,
// unreadable pieces are left out.
std::vector<float> parse_length_list(std::string_view text, float em_px);

// A CSS font size in points, relative to the parent size in points: keywords, "larger",
// "smaller", lengths and percentages. Clamped to 1..400; nothing unless above 0.
std::optional<float> parse_font_size(std::string_view text, float parent_pt);

// The "size" attribute of a font element (1 to 7, or relative to 3 with "+" or "-") in
// points.
std::optional<float> parse_font_size_attribute(std::string_view text);

// A font-family list cleaned for writing into a style: white space runs become one space,
// backslashes and control characters go, the walk stops at ";", "{" or "}" outside quotes
// and at 256 bytes, and an open quote is closed. Nothing when nothing is left.
std::optional<std::string> sanitize_font_family(std::string_view text);

}  // namespace qm::html
