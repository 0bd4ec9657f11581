#include "proof/word_chars.h"

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::proof {

void lowercase_chars(std::string_view word, std::u32string& out) {
  out.clear();
  std::string one;
  for (size_t pos = 0; pos < word.size();) {
    const size_t start = pos;
    const char32_t c = base::decode_utf8(word, pos);
    if (c < 0x80) {
      out.push_back(c >= U'A' && c <= U'Z' ? c + 32 : c);
      continue;
    }
    one.assign(word.substr(start, pos - start));
    const std::string lower = base::to_lower(one);
    for (size_t i = 0; i < lower.size();) out.push_back(base::decode_utf8(lower, i));
  }
}

std::u32string lowercase_chars(std::string_view word) {
  std::u32string out;
  lowercase_chars(word, out);
  return out;
}

std::string chars_to_text(std::span<const char32_t> chars) {
  std::string out;
  out.reserve(chars.size());
  for (const char32_t c : chars) base::append_utf8(out, c);
  return out;
}

}  // namespace qm::proof
