#include "html/html_escape.h"

#include <charconv>
#include <cmath>

namespace qm::html {

namespace {

// The reference for '&', '<', '>' or U+00A0 at text[i] (setting `length` to the bytes it
// stands for), or nothing for any other character.
std::string_view markup_reference(std::string_view text, size_t i, size_t& length) {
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
      return {};
    default:
      return {};
  }
}

}  // namespace

void escape_html_attribute(std::string& out, std::string_view text) {
  size_t copied = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t length = 1;
    const std::string_view replacement =
        text[i] == '"' ? "&quot;" : markup_reference(text, i, length);
    if (replacement.empty()) continue;
    out.append(text.substr(copied, i - copied));
    out.append(replacement);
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
      default:
        replacement = markup_reference(text, i, length);
        if (replacement.empty()) {
          needs_nbsp = false;
          continue;
        }
        break;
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
  if (value == 0.0f || !std::isfinite(value)) return "0";
  char buffer[128];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

std::string css_px_length(float value) {
  std::string number = css_number(value);
  if (number != "0") number += "px";
  return number;
}

}  // namespace qm::html
