#include "base/json_scan.h"

#include <string_view>

#include "base/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm::base {
namespace {

// Returns the first byte in [p, end) that is a quotation mark, a reverse solidus, a
// control character or not ASCII, or `end`.
const unsigned char* find_stop(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  while (end - p >= 32) {
    // As signed bytes, every byte from 0x80 up is negative and so below 0x20 as well.
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i ma = _mm_or_si128(_mm_cmplt_epi8(a, space),
                                    _mm_or_si128(_mm_cmpeq_epi8(a, quote), _mm_cmpeq_epi8(a, backslash)));
    const __m128i mb = _mm_or_si128(_mm_cmplt_epi8(b, space),
                                    _mm_or_si128(_mm_cmpeq_epi8(b, quote), _mm_cmpeq_epi8(b, backslash)));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ma)) |
                          (static_cast<unsigned>(_mm_movemask_epi8(mb)) << 16);
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 32;
  }
  if (end - p >= 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ma = _mm_or_si128(_mm_cmplt_epi8(a, space),
                                    _mm_or_si128(_mm_cmpeq_epi8(a, quote), _mm_cmpeq_epi8(a, backslash)));
    const int mask = _mm_movemask_epi8(ma);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    const unsigned char c = *p;
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return p;
  }
  return end;
}

}  // namespace

size_t json_plain_run(const char* begin, const char* end) {
  const std::string_view text(begin, static_cast<size_t>(end - begin));
  const auto* start = reinterpret_cast<const unsigned char*>(begin);
  const auto* stop = reinterpret_cast<const unsigned char*>(end);
  const unsigned char* p = start;
  for (;;) {
    p = find_stop(p, stop);
    // find_stop stops at an ASCII byte only when the run ends there.
    if (p == stop || *p < 0x80) return p - start;
    while (p < stop && *p >= 0x80) {
      size_t pos = static_cast<size_t>(p - start);
      // decode_utf8 gives U+FFFD for an ill-formed sequence; a real U+FFFD is EF BF BD.
      if (decode_utf8(text, pos) == kReplacementChar && text.substr(p - start, 3) != "\xEF\xBF\xBD") {
        return p - start;
      }
      p = start + pos;
    }
  }
}

}  // namespace qm::base
