#include "html/html_escape.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "html/text_controls.h"

namespace qm::html {

namespace {

// What stands for the character at text[i] (setting `length` to its bytes): a reference
// for '&', '<', '>' and U+00A0, nothing for a control other than tab and line breaks (no
// HTML text may hold one), or no replacement when the character is copied.
std::optional<std::string_view> markup_reference(std::string_view text, size_t i, size_t& length) {
  length = 1;
  switch (text[i]) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '\xc2':
      if (i + 1 < text.size() && text[i + 1] == '\xa0') {
        length = 2;
        return "&nbsp;";
      }
      break;
    default:
      break;
  }
  if (is_dropped_control(text, i, false, length)) return "";
  return std::nullopt;
}

}  // namespace

void escape_html_attribute(std::string& out, std::string_view text) {
  size_t copied = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t length = 1;
    const std::optional<std::string_view> replacement =
        text[i] == '"' ? "&quot;" : markup_reference(text, i, length);
    if (!replacement) continue;
    out.append(text.substr(copied, i - copied));
    out.append(*replacement);
    i += length - 1;
    copied = i + 1;
  }
  out.append(text.substr(copied));
}

void escape_html_text(std::string& out, std::string_view text, bool& needs_nbsp) {
  size_t copied = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string_view replacement;
    size_t length = 1;
    bool next_nbsp = false;
    switch (text[i]) {
      case '\0':
      case '\r':
        next_nbsp = needs_nbsp;
        break;
      case '\n':
        replacement = "<br>";
        next_nbsp = true;
        break;
      case ' ':
      case '\t':
        if (!needs_nbsp) {
          needs_nbsp = true;
          continue;
        }
        replacement = "&nbsp;";
        break;
      default: {
        const std::optional<std::string_view> reference = markup_reference(text, i, length);
        if (!reference) {
          needs_nbsp = false;
          continue;
        }
        // A dropped control leaves `needs_nbsp` as it was.
        if (reference->empty()) next_nbsp = needs_nbsp;
        replacement = *reference;
        break;
      }
    }
    out.append(text.substr(copied, i - copied));
    out.append(replacement);
    needs_nbsp = next_nbsp;
    i += length - 1;
    copied = i + 1;
  }
  out.append(text.substr(copied));
}

std::string css_number(float value) {
  const double rounded = std::round(static_cast<double>(value) * 100.0) / 100.0;
  if (rounded == 0.0 || !std::isfinite(rounded)) return "0";
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 2);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  return std::string(text);
}

std::string css_px_length(float value) {
  std::string number = css_number(value);
  if (number != "0") number += "px";
  return number;
}

}  // namespace qm::html
