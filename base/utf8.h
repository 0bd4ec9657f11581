#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm::base {

// U+FFFD, the replacement for bytes that are not UTF-8.
inline constexpr char32_t kReplacementChar = 0xFFFD;

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values above
// U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The bytes with every maximal ill-formed subpart replaced by one U+FFFD (the Unicode
// "best practice" for substitution, as WHATWG decoders do). Valid input comes back unchanged.
std::string to_valid_utf8(std::string_view bytes);

// Decodes the scalar value at `pos` (which must be < bytes.size()) and advances `pos` past
// it. An ill-formed sequence gives U+FFFD and advances past its maximal subpart (at least one
// byte), so a loop over decode_utf8 sees exactly what to_valid_utf8 produces.
char32_t decode_utf8(std::string_view bytes, size_t& pos);

// Appends the UTF-8 form of `c`; surrogates and values above U+10FFFF append U+FFFD.
void append_utf8(std::string& out, char32_t c);

// The length of the UTF-8 sequence that the byte at `i` leads, by its high bits alone (1
// below 0x80, 2 below 0xE0, 3 below 0xF0, else 4), cut at the end of `s`.
inline size_t utf8_length_at(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return n < s.size() - i ? n : s.size() - i;
}

// Number of scalar values, counting each U+FFFD that decoding would produce as one.
size_t count_scalars(std::string_view text);

// The longest prefix of at most `max_bytes` bytes that does not cut a character in two.
std::string_view truncate_utf8(std::string_view text, size_t max_bytes);

// The prefix holding the first `max_chars` scalar values (the whole text when it has fewer).
std::string_view truncate_scalars(std::string_view text, size_t max_chars);

}  // namespace qm::base
