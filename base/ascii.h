#pragma once

// ASCII character classes and hexadecimal digits, as the parsers of outside text (mail
// headers, JSON, HTML, CSS, calendar files) test bytes. Bytes from 0x80 up belong to no
// class here.

#include <string_view>

namespace qm::base {

constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr bool is_ascii_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool is_ascii_alnum(char c) {
  return is_ascii_digit(c) || is_ascii_alpha(c);
}

constexpr bool is_ascii_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value of a hexadecimal digit of either case, or -1 for any other byte.
constexpr int hex_digit_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digits of hexadecimal numbers as they are written.
inline constexpr std::string_view kLowerHexDigits = "0123456789abcdef";
inline constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

// Space or horizontal tab: the white space inside mail header lines.
constexpr bool is_ascii_blank(char c) {
  return c == ' ' || c == '\t';
}

// Tab, line feed, form feed, carriage return or space: the ASCII white space of HTML,
// CSS and JSON texts (JSON has no form feed; its readers say so where it matters).
constexpr bool is_ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The text without spaces and tabs at both ends.
constexpr std::string_view trim_ascii_blanks(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && is_ascii_blank(s[b])) ++b;
  size_t e = s.size();
  while (e > b && is_ascii_blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace qm::base
