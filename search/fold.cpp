#include "search/fold.h"

#include <algorithm>
#include <cstdint>

#include "base/utf8.h"

namespace qm::search {

namespace {

struct CharPair {
  char32_t first;
  char32_t second;
};

struct FoldEntry {
  char32_t c;
  uint8_t length;
  char bytes[8];
};

#include "search/fold_tables.inc"

}  // namespace

void fold_char(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return;
  }
  const auto* end = std::end(kFolds);
  const auto* it = std::lower_bound(std::begin(kFolds), end, c,
                                    [](const FoldEntry& e, char32_t key) { return e.c < key; });
  if (it != end && it->c == c) {
    out.append(it->bytes, it->length);
  } else {
    base::append_utf8(out, c);
  }
}

std::string fold_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
      ++pos;
      continue;
    }
    fold_char(base::decode_utf8(text, pos), out);
  }
  return out;
}

bool is_word_char(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  const auto* end = std::end(kWordRanges);
  const auto* it = std::upper_bound(std::begin(kWordRanges), end, c,
                                    [](char32_t key, const CharPair& r) { return key < r.first; });
  return it != std::begin(kWordRanges) && c <= (it - 1)->second;
}

bool is_fold_mark(char32_t c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

bool is_cjk_char(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x20000 && c <= 0x2FA1F);
}

size_t base_letter_count() {
  return std::size(kBaseLetters);
}

}  // namespace qm::search
