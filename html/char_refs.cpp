#include "html/char_refs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/ascii.h"
#include "base/utf8.h"
#include "html/named_references.h"

namespace qm::html {

namespace {

constexpr size_t kMaxNameRun = 32;
constexpr size_t kMaxLegacyLength = 6;

// What numeric references to 0x80-0x9F mean: the windows-1252 characters, except for the
// five bytes that code page leaves undefined.
constexpr char32_t kC1Replacements[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t numeric_reference_value(uint32_t value) {
  if (value == 0 || value >= 0x110000 || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  if (value >= 0x80 && value <= 0x9F) return kC1Replacements[value - 0x80];
  return value;
}

// Decodes the reference that starts with the "&" at text[amp]; returns the offset just
// after it, or `amp` when the "&" stays literal.
size_t decode_reference(std::string& out, std::string_view text, size_t amp, RefContext context) {
  size_t pos = amp + 1;
  if (pos < text.size() && text[pos] == '#') {
    ++pos;
    const bool hex = pos < text.size() && (text[pos] == 'x' || text[pos] == 'X');
    if (hex) ++pos;
    const size_t digits_start = pos;
    uint32_t value = 0;
    while (pos < text.size()) {
      const int digit = hex ? base::hex_digit_value(text[pos])
                            : (base::is_ascii_digit(text[pos]) ? text[pos] - '0' : -1);
      if (digit < 0) break;
      // Saturate: anything past U+10FFFF means the same as 0x110000.
      value = std::min<uint32_t>(value * (hex ? 16 : 10) + static_cast<uint32_t>(digit), 0x110000);
      ++pos;
    }
    if (pos == digits_start) return amp;
    if (pos < text.size() && text[pos] == ';') ++pos;
    base::append_utf8(out, numeric_reference_value(value));
    return pos;
  }

  size_t run_end = pos;
  while (run_end < text.size() && run_end - pos < kMaxNameRun &&
         base::is_ascii_alnum(text[run_end])) {
    ++run_end;
  }
  const std::string_view run = text.substr(pos, run_end - pos);
  if (run.empty()) return amp;
  if (run_end < text.size() && text[run_end] == ';') {
    if (const auto code_point = lookup_named_reference(run)) {
      base::append_utf8(out, *code_point);
      return run_end + 1;
    }
  }
  if (run.size() < 2) return amp;
  for (size_t length = std::min(run.size(), kMaxLegacyLength); length >= 2; --length) {
    const auto code_point = lookup_legacy_reference(run.substr(0, length));
    if (!code_point) continue;
    size_t end = pos + length;
    if (end < text.size() && text[end] == ';') {
      ++end;
    } else if (context == RefContext::Attribute && end < text.size() &&
               (text[end] == '=' || base::is_ascii_alnum(text[end]))) {
      return amp;
    }
    base::append_utf8(out, *code_point);
    return end;
  }
  return amp;
}

// Offset of the first "&" or U+0000 at or after `pos`, or the end of the text.
size_t find_special(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  const char* begin = text.data() + pos;
  const size_t length = text.size() - pos;
  const void* amp = std::memchr(begin, '&', length);
  const size_t amp_at = amp ? static_cast<size_t>(static_cast<const char*>(amp) - begin) : length;
  const void* nul = std::memchr(begin, '\0', amp_at);
  const size_t nul_at = nul ? static_cast<size_t>(static_cast<const char*>(nul) - begin) : amp_at;
  return pos + nul_at;
}

}  // namespace

void append_decoded_char_refs(std::string& out, std::string_view text, RefContext context) {
  size_t copied = 0;
  size_t pos = 0;
  while (true) {
    // Jump to the next "&" or U+0000; everything before it is copied unchanged.
    const size_t next = find_special(text, pos);
    if (next == text.size()) break;
    out.append(text.substr(copied, next - copied));
    if (text[next] == '\0') {
      if (context == RefContext::Attribute) base::append_utf8(out, 0xFFFD);
      copied = pos = next + 1;
      continue;
    }
    const size_t after = decode_reference(out, text, next, context);
    if (after == next) {
      out.push_back('&');
      copied = pos = next + 1;
    } else {
      copied = pos = after;
    }
  }
  out.append(text.substr(copied));
}

std::string decode_char_refs(std::string_view text, RefContext context) {
  std::string out;
  out.reserve(text.size());
  append_decoded_char_refs(out, text, context);
  return out;
}

}  // namespace qm::html
