#include "base/json_scan.h"

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm::base {
namespace {

// The length of the well-formed UTF-8 sequence that starts with the non-ASCII byte
// p[0], or 0 when it is ill-formed (overlong, a surrogate, above U+10FFFF) or cut off.
// Kept here rather than taken from utf8.h because it sits in the innermost loop of
// every string the JSON reader and writer see.
inline size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = p[0];
  const size_t left = static_cast<size_t>(end - p);
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return left >= 2 && (p[1] & 0xC0) == 0x80 ? 2 : 0;
  if (lead < 0xF0) {
    if (left < 3 || (p[2] & 0xC0) != 0x80) return 0;
    // E0 needs A0..BF (no overlong), ED needs 80..9F (no surrogate).
    const unsigned char b = p[1];
    if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF ? 3 : 0;
    if (lead == 0xED) return b >= 0x80 && b <= 0x9F ? 3 : 0;
    return (b & 0xC0) == 0x80 ? 3 : 0;
  }
  if (lead > 0xF4 || left < 4 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80) return 0;
  // F0 needs 90..BF (no overlong), F4 needs 80..8F (nothing above U+10FFFF).
  const unsigned char b = p[1];
  if (lead == 0xF0) return b >= 0x90 && b <= 0xBF ? 4 : 0;
  if (lead == 0xF4) return b >= 0x80 && b <= 0x8F ? 4 : 0;
  return (b & 0xC0) == 0x80 ? 4 : 0;
}

// The bytes that end a plain stretch: control characters, the quotation mark, the
// reverse solidus and every byte beyond ASCII.
constexpr auto kStops = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
  return t;
}();

inline bool stops(unsigned char c) {
  return kStops[c];
}

// Scalar scan from a character boundary: the run's end.
const unsigned char* scan_scalar(const unsigned char* p, const unsigned char* end) {
  for (;;) {
    while (p < end && !stops(*p)) ++p;
    if (p == end || *p < 0x80) return p;
    const size_t n = utf8_sequence(p, end);
    if (n == 0) return p;
    p += n;
  }
}

#if defined(__SSE2__)

// Unsigned byte comparison a >= b.
inline __m128i ge(__m128i a, __m128i b) {
  return _mm_cmpeq_epi8(_mm_max_epu8(a, b), a);
}
inline __m128i eq(__m128i a, int c) {
  return _mm_cmpeq_epi8(a, _mm_set1_epi8(static_cast<char>(c)));
}
inline __m128i in_range(__m128i v, int lo, int hi) {
  return _mm_and_si128(ge(v, _mm_set1_epi8(static_cast<char>(lo))),
                       ge(_mm_set1_epi8(static_cast<char>(hi)), v));
}

// Checks the 16 bytes at p, which start on a character boundary and hold no quotation
// mark, reverse solidus or control character, as UTF-8. Returns how many bytes are
// whole, well-formed characters (16, or fewer when a character runs past the block),
// or 0 when something is ill-formed (the scalar scan then finds where).
inline int valid_utf8_block(__m128i v) {
  // Latin text needs only two-byte characters: a shorter check when no byte is E0 or more.
  const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());
  const __m128i three_or_four =
      _mm_and_si128(high, _mm_cmpgt_epi8(v, _mm_set1_epi8(-33)));  // E0..FF
  if (_mm_movemask_epi8(three_or_four) == 0) {
    const __m128i lead = _mm_and_si128(high, _mm_cmpgt_epi8(v, _mm_set1_epi8(-65)));      // C0..DF
    const __m128i cont = _mm_andnot_si128(lead, high);                                    // 80..BF
    const __m128i overlong = _mm_and_si128(lead, _mm_cmplt_epi8(v, _mm_set1_epi8(-62)));  // C0, C1
    const __m128i wrong = _mm_or_si128(_mm_xor_si128(_mm_slli_si128(lead, 1), cont), overlong);
    if (_mm_movemask_epi8(wrong) != 0) return 0;
    return (_mm_movemask_epi8(lead) & 0x8000) != 0 ? 15 : 16;
  }
  const __m128i cont = in_range(v, 0x80, 0xBF);
  const __m128i lead2 = in_range(v, 0xC2, 0xDF);
  const __m128i lead3 = in_range(v, 0xE0, 0xEF);
  const __m128i lead4 = in_range(v, 0xF0, 0xF4);
  const __m128i bad =
      _mm_or_si128(in_range(v, 0xC0, 0xC1), ge(v, _mm_set1_epi8(static_cast<char>(0xF5))));
  const __m128i lead34 = _mm_or_si128(lead3, lead4);
  // Where a continuation byte must stand: after each lead, as many as it needs.
  const __m128i need =
      _mm_or_si128(_mm_slli_si128(_mm_or_si128(lead2, lead34), 1),
                   _mm_or_si128(_mm_slli_si128(lead34, 2), _mm_slli_si128(lead4, 3)));
  // Second bytes with a narrower range: E0 A0..BF, ED 80..9F, F0 90..BF, F4 80..8F.
  const __m128i low_second =
      _mm_or_si128(_mm_and_si128(_mm_slli_si128(eq(v, 0xE0), 1), in_range(v, 0x80, 0x9F)),
                   _mm_and_si128(_mm_slli_si128(eq(v, 0xF0), 1), in_range(v, 0x80, 0x8F)));
  const __m128i high_second =
      _mm_or_si128(_mm_and_si128(_mm_slli_si128(eq(v, 0xED), 1), in_range(v, 0xA0, 0xBF)),
                   _mm_and_si128(_mm_slli_si128(eq(v, 0xF4), 1), in_range(v, 0x90, 0xBF)));
  const __m128i wrong = _mm_or_si128(_mm_or_si128(_mm_xor_si128(need, cont), bad),
                                     _mm_or_si128(low_second, high_second));
  if (_mm_movemask_epi8(wrong) != 0) return 0;
  // A character that starts in the last three bytes may run past the block: stop before it.
  const unsigned open = (static_cast<unsigned>(_mm_movemask_epi8(lead4)) & 0xE000u) |
                        (static_cast<unsigned>(_mm_movemask_epi8(lead3)) & 0xC000u) |
                        (static_cast<unsigned>(_mm_movemask_epi8(lead2)) & 0x8000u);
  // The leads that can run past the block do: the block is whole up to the first one.
  return open == 0 ? 16 : __builtin_ctz(open);
}

#endif

}  // namespace

size_t json_plain_run(const char* begin, const char* end_of_text) {
  const auto* const start = reinterpret_cast<const unsigned char*>(begin);
  const auto* const end = reinterpret_cast<const unsigned char*>(end_of_text);
  const unsigned char* p = start;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  // Bytes that end a plain stretch: as signed bytes, every byte from 0x80 up is below
  // 0x20 too, so one comparison finds control characters and non-ASCII bytes.
  const auto stops_in = [&](const unsigned char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmplt_epi8(v, space),
                     _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash))))));
  };
  bool short_first = true;  // most strings and runs end within 16 bytes: look there first
  for (;;) {
    // Find the next byte that is not plain ASCII, 64 bytes at a time, then 16.
    for (;;) {
      if (end - p >= 64 && !short_first) {
        const uint64_t m =
            stops_in(p) | stops_in(p + 16) << 16 | stops_in(p + 32) << 32 | stops_in(p + 48) << 48;
        if (m == 0) {
          p += 64;
          continue;
        }
        p += __builtin_ctzll(m);
        break;
      }
      if (end - p >= 16) {
        const uint64_t m = stops_in(p);
        short_first = false;
        if (m == 0) {
          p += 16;
          continue;
        }
        p += __builtin_ctzll(m);
        break;
      }
      while (p < end && !stops(*p)) ++p;
      break;
    }
    if (p == end || *p < 0x80) return static_cast<size_t>(p - start);
    // Non-ASCII from here: a block of 16 with nothing else to stop at is checked whole;
    // otherwise character by character.
    if (end - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const unsigned special = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
          _mm_andnot_si128(_mm_cmplt_epi8(v, _mm_setzero_si128()), _mm_cmplt_epi8(v, space)),
          _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)))));
      if (special == 0) {
        const int whole = valid_utf8_block(v);
        if (whole == 0) return static_cast<size_t>(scan_scalar(p, end) - start);
        p += whole;
        continue;
      }
    }
    do {
      const size_t n = utf8_sequence(p, end);
      if (n == 0) return static_cast<size_t>(p - start);
      p += n;
    } while (p < end && *p >= 0x80);
  }
#else
  return static_cast<size_t>(scan_scalar(p, end) - start);
#endif
}

}  // namespace qm::base
