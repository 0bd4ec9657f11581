#include "html/html_escape.h"

#include <charconv>
#include <cmath>

namespace qm::html {

void escape_html_attribute(std::string& out, std::string_view text) {
  size_t copied = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string_view replacement;
    size_t length = 1;
    switch (text[i]) {
      case '"':
        replacement = "&quot;";
        break;
      case '&':
        replacement = "&amp;";
        break;
      case '<':
        replacement = "&lt;";
        break;
      case '>':
        replacement = "&gt;";
        break;
      case '\xc2':
        if (i + 1 < text.size() && text[i + 1] == '\xa0') {
          replacement = "&nbsp;";
          length = 2;
        }
        break;
      default:
        break;
    }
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
    const char c = text[i];
    std::string_view replacement;
    size_t length = 1;
    bool next_nbsp = false;
    switch (c) {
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
      case '&':
        replacement = "&amp;";
        break;
      case '<':
        replacement = "&lt;";
        break;
      case '>':
        replacement = "&gt;";
        break;
      case '\xc2':
        if (i + 1 < text.size() && text[i + 1] == '\xa0') {
          replacement = "&nbsp;";
          length = 2;
          break;
        }
        needs_nbsp = false;
        continue;
      default:
        needs_nbsp = false;
        continue;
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
