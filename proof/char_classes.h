#pragma once

#include <string_view>

#include "base/unicode.h"
#include "base/utf8.h"

// The character classes of the checker, with fast answers for ASCII. A letter is an ASCII
// letter or has the Alphabetic property; a digit is an ASCII digit or a character of
// general category Nd, Nl or No; white space is the White_Space property.
namespace qm::proof {

inline bool is_letter(char32_t c) {
  return c < 0x80 ? (c | 0x20) - U'a' < 26 : base::is_alphabetic(c);
}
inline bool is_digit(char32_t c) {
  return c < 0x80 ? c - U'0' < 10 : base::is_numeric(c);
}
inline bool is_upper(char32_t c) {
  return c < 0x80 ? c - U'A' < 26 : base::is_uppercase(c);
}
inline bool is_lower(char32_t c) {
  return c < 0x80 ? c - U'a' < 26 : base::is_lowercase(c);
}
inline bool is_space(char32_t c) {
  return c < 0x80 ? c == U' ' || c - U'\t' < 5 : base::is_white_space(c);
}

inline bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The character at `pos`, advancing `pos` past it; ASCII takes the short way.
inline char32_t next_char(std::string_view text, size_t& pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) {
    ++pos;
    return byte;
  }
  return base::decode_utf8(text, pos);
}

// The start of the character that ends at `end` (which must be above 0).
inline size_t previous_char_start(std::string_view text, size_t end) {
  size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  return start;
}

// Whether the text holds a character of the class.
template <class Predicate>
bool any_char(std::string_view text, Predicate predicate) {
  for (size_t pos = 0; pos < text.size();) {
    if (predicate(next_char(text, pos))) return true;
  }
  return false;
}

}  // namespace qm::proof
