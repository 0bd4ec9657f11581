#pragma once

// Byte-level text helpers of the MIME code, built on base's UTF-8 and Unicode functions.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/base64.h"
#include "base/fnv.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::mime {

using base::append_utf8;
using base::ascii_lower;
using base::count_scalars;
using base::decode_utf8;
using base::equals_ignore_ascii_case;
using base::is_control;
using base::is_valid_utf8;
using base::to_valid_utf8;
using base::trim_white_space;

// Length in bytes of the White_Space character that starts at `i`, or 0.
size_t white_space_at(std::string_view s, size_t i);
// `s` without spaces and tabs at both ends.
std::string_view trim_blanks(std::string_view s);
// `s` with every White_Space character removed.
std::string remove_white(std::string_view s);
// `s` with every control character (U+0000–U+001F, U+007F–U+009F) removed.
std::string remove_controls(std::string_view s);
bool starts_with_ignore_ascii_case(std::string_view s, std::string_view prefix);

inline bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
// Length of the UTF-8 sequence that the lead byte at `i` starts, cut at the end of `s`.
inline size_t utf8_length_at(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return n < s.size() - i ? n : s.size() - i;
}

}  // namespace qm::mime
