#pragma once

// Small text helpers shared by the MIME code: Unicode White_Space trimming on UTF-8,
// ASCII case handling and UTF-8 checks.
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::mime {

// Length in bytes of the White_Space character that starts at `i`, or 0.
size_t white_space_at(std::string_view s, size_t i);
// Length in bytes of the White_Space character that ends just before `end`, or 0.
size_t white_space_before(std::string_view s, size_t end);
// `s` without Unicode White_Space at both ends.
std::string_view trim_white(std::string_view s);
// `s` without spaces and tabs at both ends.
std::string_view trim_blanks(std::string_view s);
// `s` with every White_Space character removed.
std::string remove_white(std::string_view s);

std::string ascii_lower(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
bool istarts_with(std::string_view s, std::string_view prefix);

bool is_valid_utf8(std::string_view s);
// Valid UTF-8 as it is; each maximal invalid subsequence becomes one U+FFFD.
std::string to_valid_utf8(std::string_view s);
void append_utf8(std::string& out, char32_t c);
// Decodes the scalar at `i` of valid UTF-8 and advances `i`.
char32_t next_scalar(std::string_view s, size_t& i);
size_t count_scalars(std::string_view s);

// Standard Base64 with padding.
std::string encode_base64(std::string_view bytes);

inline bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
// A control character U+0000–U+001F or U+007F–U+009F.
inline bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
// `s` with every control character removed (input is valid UTF-8).
std::string remove_controls(std::string_view s);

// 64-bit FNV-1a.
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
inline uint64_t fnv1a(uint64_t h, std::string_view bytes) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

}  // namespace qm::mime
