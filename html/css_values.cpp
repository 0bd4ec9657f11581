#include "html/css_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/ascii.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "html/css_color.h"
#include "html/trim.h"

namespace qm::html {

namespace {

constexpr float kLengthLimit = 100000.0f;
constexpr size_t kMaxFamilyBytes = 256;

float clamp_font_size(float points) {
  return std::clamp(points, 1.0f, 400.0f);
}

// A signed decimal integer of ASCII digits with at most one leading sign.
std::optional<int32_t> parse_int32(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

std::optional<CssLength> parse_css_length(std::string_view text, float em_px) {
  text = trim(text);
  size_t end = 0;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  while (end < text.size() && (base::is_ascii_digit(text[end]) || text[end] == '.')) ++end;
  const auto number = parse_css_number(text.substr(0, end));
  if (!number) return std::nullopt;
  const float n = std::clamp(*number, -kLengthLimit, kLengthLimit);
  const std::string_view unit = trim(text.substr(end));
  auto is = [&](std::string_view name) { return base::equals_ignore_ascii_case(unit, name); };

  float px;
  if (unit.empty() || is("px")) {
    px = n;
  } else if (unit == "%") {
    return CssLength{CssLength::Unit::Percent, n};
  } else if (is("pt")) {
    px = n * 4.0f / 3.0f;
  } else if (is("pc")) {
    px = n * 16.0f;
  } else if (is("in")) {
    px = n * 96.0f;
  } else if (is("cm")) {
    px = n * 96.0f / 2.54f;
  } else if (is("mm")) {
    px = n * 96.0f / 25.4f;
  } else if (is("q")) {
    px = n * 96.0f / 101.6f;
  } else if (is("em")) {
    px = n * em_px;
  } else if (is("ex") || is("ch")) {
    px = em_px * n * 0.5f;
  } else if (is("rem")) {
    px = n * 12.0f * 4.0f / 3.0f;
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(px)) return std::nullopt;
  return CssLength{CssLength::Unit::Px, std::clamp(px, -kLengthLimit, kLengthLimit)};
}

std::vector<float> parse_length_list(std::string_view text, float em_px) {
  std::vector<float> values;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && base::is_ascii_space(text[pos])) ++pos;
    const size_t start = pos;
    while (pos < text.size() && !base::is_ascii_space(text[pos])) ++pos;
    if (pos == start) break;
    const std::string_view piece = text.substr(start, pos - start);
    if (base::equals_ignore_ascii_case(piece, "auto")) {
      values.push_back(0);
    } else if (const auto length = parse_css_length(piece, em_px)) {
      values.push_back(length->unit == CssLength::Unit::Px ? length->value : 0.0f);
    }
  }
  return values;
}

std::optional<float> parse_font_size(std::string_view text, float parent_pt) {
  const std::string_view value = trim(text);
  struct Keyword {
    std::string_view name;
    float points;
  };
  static constexpr Keyword kKeywords[] = {
      {"xx-small", 6.75f}, {"x-small", 7.5f},  {"small", 9.75f},    {"medium", 12.0f},
      {"large", 13.5f},    {"x-large", 18.0f}, {"xx-large", 24.0f}, {"xxx-large", 36.0f}};
  std::optional<float> size;
  for (const auto& keyword : kKeywords) {
    if (base::equals_ignore_ascii_case(value, keyword.name)) size = keyword.points;
  }
  if (base::equals_ignore_ascii_case(value, "larger")) return clamp_font_size(parent_pt * 1.2f);
  if (base::equals_ignore_ascii_case(value, "smaller")) return clamp_font_size(parent_pt / 1.2f);
  if (!size) {
    const auto length = parse_css_length(value, parent_pt * 4.0f / 3.0f);
    if (!length) return std::nullopt;
    size = length->unit == CssLength::Unit::Percent
               ? parent_pt * length->value / 100.0f * 4.0f / 3.0f * 0.75f
               : length->value * 0.75f;
  }
  if (!(*size > 0.0f)) return std::nullopt;
  return clamp_font_size(*size);
}

std::optional<float> parse_font_size_attribute(std::string_view text) {
  static constexpr float kPoints[] = {7.5f, 10.0f, 12.0f, 13.5f, 18.0f, 24.0f, 36.0f};
  text = trim(text);
  if (text.empty()) return std::nullopt;
  int64_t size;
  if (text[0] == '+' || text[0] == '-') {
    const bool plus = text[0] == '+';
    const std::string_view rest = trim(text.substr(1));
    if (rest.empty() || rest == "+" || rest == "-") return std::nullopt;
    const auto n = parse_int32(rest);
    if (!n) return std::nullopt;
    size = plus ? 3 + static_cast<int64_t>(*n) : 3 - static_cast<int64_t>(*n);
  } else {
    if (!std::all_of(text.begin(), text.end(), base::is_ascii_digit)) {
      return std::nullopt;
    }
    const auto n = parse_int32(text);
    if (!n) return std::nullopt;
    size = *n;
  }
  return kPoints[std::clamp<int64_t>(size, 1, 7) - 1];
}

std::optional<std::string> sanitize_font_family(std::string_view text) {
  // Usually a list of plain ASCII names with single spaces, which comes out unchanged.
  bool plain =
      !text.empty() && text.size() <= kMaxFamilyBytes && text.front() != ' ' && text.back() != ' ';
  for (size_t i = 0; plain && i < text.size(); ++i) {
    const char c = text[i];
    plain = c >= ' ' && c < 0x7F && c != '\\' && c != ';' && c != '{' && c != '}' && c != '"' &&
            c != '\'' && !(c == ' ' && text[i - 1] == ' ');
  }
  if (plain) return std::string(text);
  std::string out;
  bool pending_space = false;
  char32_t quote = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t c = base::decode_utf8(text, pos);
    const size_t length = pos - start;
    if (out.size() + (pending_space ? 1 : 0) + length > kMaxFamilyBytes) break;
    if (c == '\\') continue;
    if (quote == 0 && (c == ';' || c == '{' || c == '}')) break;
    if (base::is_white_space(c) || base::is_control(c)) {
      if (!out.empty()) pending_space = true;
      continue;
    }
    if (quote == 0 && (c == '"' || c == '\'')) {
      quote = c;
    } else if (quote != 0 && c == quote) {
      quote = 0;
    }
    if (pending_space) {
      out.push_back(' ');
      pending_space = false;
    }
    out.append(text.substr(start, length));
  }
  if (quote != 0) out.push_back(static_cast<char>(quote));
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace qm::html
