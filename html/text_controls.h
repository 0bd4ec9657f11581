#pragma once

#include <string>
#include <string_view>

namespace qm::html {

// Whether the character at text[i] is a control that text shown to people must not carry:
// a C0 or C1 control (U+0000-U+001F, U+007F-U+009F) other than tab, line feed and carriage
// return, and form feed unless `keep_form_feed`. Sets `length` to its bytes (1 or 2).
inline bool is_dropped_control(std::string_view text, size_t i, bool keep_form_feed,
                               size_t& length) {
  length = 1;
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x20) return c != '\t' && c != '\n' && c != '\r' && !(c == '\f' && keep_form_feed);
  if (c == 0x7F) return true;
  // U+0080-U+009F are C2 80 to C2 9F.
  if (c != 0xC2 || i + 1 >= text.size()) return false;
  const auto next = static_cast<unsigned char>(text[i + 1]);
  if (next < 0x80 || next > 0x9F) return false;
  length = 2;
  return true;
}

// `text` without those controls: `text` itself when it holds none, else the filtered copy,
// kept in `scratch`.
std::string_view without_controls(std::string_view text, std::string& scratch, bool keep_form_feed);

}  // namespace qm::html
