#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace qm::base {

namespace {

bool is_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Whether the eight bytes at `pos` (which must all exist) are ASCII: long texts are
// mostly ASCII, and counting them a word at a time keeps per-keystroke work small.
bool ascii_word_at(std::string_view bytes, size_t pos) {
  uint64_t word;
  std::memcpy(&word, bytes.data() + pos, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

// The accepted range of the second byte for a lead byte, per the well-formed byte
// sequences table; 0/0 when the byte cannot start a multi-byte sequence.
struct SecondRange {
  unsigned char lo;
  unsigned char hi;
};

SecondRange second_range(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {0x80, 0xBF};
  if (lead == 0xE0) return {0xA0, 0xBF};
  if (lead == 0xED) return {0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {0x80, 0xBF};
  if (lead == 0xF0) return {0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {0x80, 0xBF};
  if (lead == 0xF4) return {0x80, 0x8F};
  return {0, 0};
}

size_t sequence_length(unsigned char lead) {
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Length of the well-formed sequence at `pos`, or 0 with `bad_len` set to the length of its
// maximal ill-formed subpart.
size_t valid_sequence_at(std::string_view s, size_t pos, size_t& bad_len) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead < 0x80) return 1;
  const SecondRange r = second_range(lead);
  bad_len = 1;
  if (r.hi == 0) return 0;
  const size_t len = sequence_length(lead);
  if (pos + 1 >= s.size()) return 0;
  const auto b1 = static_cast<unsigned char>(s[pos + 1]);
  if (b1 < r.lo || b1 > r.hi) return 0;
  for (size_t i = 2; i < len; ++i) {
    bad_len = i;
    if (pos + i >= s.size() || !is_continuation(static_cast<unsigned char>(s[pos + i]))) return 0;
  }
  return len;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    // Eight ASCII bytes at a time, the common case in mail.
    if (bytes.size() - pos >= 8) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + pos, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        pos += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    size_t bad = 0;
    const size_t len = valid_sequence_at(bytes, pos, bad);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t bad = 0;
    const size_t len = valid_sequence_at(bytes, pos, bad);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      pos += bad;
    } else {
      out.append(bytes.substr(pos, len));
      pos += len;
    }
  }
  return out;
}

char32_t decode_utf8(std::string_view bytes, size_t& pos) {
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  size_t bad = 0;
  const size_t len = valid_sequence_at(bytes, pos, bad);
  if (len == 0) {
    pos += bad;
    return kReplacementChar;
  }
  char32_t c = lead & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (size_t i = 1; i < len; ++i) {
    c = (c << 6) | (static_cast<unsigned char>(bytes[pos + i]) & 0x3F);
  }
  pos += len;
  return c;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    if (c >= 0xD800 && c <= 0xDFFF) c = kReplacementChar;
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += "\xEF\xBF\xBD";
  }
}

size_t count_scalars(std::string_view text) {
  size_t count = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    if (pos + 8 <= text.size() && ascii_word_at(text, pos)) {
      pos += 8;
      count += 8;
      continue;
    }
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
    } else {
      decode_utf8(text, pos);
    }
    ++count;
  }
  return count;
}

std::string_view truncate_utf8(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  size_t cut = max_bytes;
  // A character is at most four bytes, so at most three continuation bytes are stepped over;
  // stray continuation bytes beyond that are cut like single characters.
  for (int i = 0; i < 3 && cut > 0 && is_continuation(static_cast<unsigned char>(text[cut])); ++i) {
    --cut;
  }
  if (is_continuation(static_cast<unsigned char>(text[cut]))) return text.substr(0, max_bytes);
  // The sequence starting at `cut` must really reach past max_bytes; otherwise the
  // continuation bytes were stray and max_bytes itself is a boundary.
  size_t end = cut;
  decode_utf8(text, end);
  return text.substr(0, end <= max_bytes ? max_bytes : cut);
}

std::string_view truncate_scalars(std::string_view text, size_t max_chars) {
  size_t pos = 0;
  size_t n = 0;
  while (n + 8 <= max_chars && pos + 8 <= text.size() && ascii_word_at(text, pos)) {
    pos += 8;
    n += 8;
  }
  for (; n < max_chars && pos < text.size(); ++n) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
    } else {
      decode_utf8(text, pos);
    }
  }
  return text.substr(0, pos);
}

}  // namespace qm::base
