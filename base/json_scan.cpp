#include "base/json_scan.h"

#include "base/ascii.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QM_JSON_AVX2 1
#endif

// Sanitizer builds never read past the end of a text, not even within its page.
#if defined(__SANITIZE_ADDRESS__)
#define QM_JSON_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define QM_JSON_SANITIZED 1
#endif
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

size_t plain_run_scalar(const char* begin, const char* end) {
  const auto* const start = reinterpret_cast<const unsigned char*>(begin);
  return static_cast<size_t>(scan_scalar(start, reinterpret_cast<const unsigned char*>(end)) -
                             start);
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

size_t plain_run_sse2(const char* begin, const char* end_of_text) {
  const auto* const start = reinterpret_cast<const unsigned char*>(begin);
  const auto* const end = reinterpret_cast<const unsigned char*>(end_of_text);
  const unsigned char* p = start;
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
}

#endif  // __SSE2__

// How the writer escapes each ASCII byte that needs it: the text, padded to six bytes so
// that it is copied whole, and its length.
struct Escape {
  char text[7];
  uint8_t length;
};
constexpr auto kEscapes = [] {
  std::array<Escape, 128> t{};
  for (int c = 0; c < 0x20; ++c) {
    t[c] = {{'\\', 'u', '0', '0', kLowerHexDigits[c >> 4], kLowerHexDigits[c & 0xF], 0}, 6};
  }
  t['\b'] = {{'\\', 'b'}, 2};
  t['\f'] = {{'\\', 'f'}, 2};
  t['\n'] = {{'\\', 'n'}, 2};
  t['\r'] = {{'\\', 'r'}, 2};
  t['\t'] = {{'\\', 't'}, 2};
  t['"'] = {{'\\', '"'}, 2};
  t['\\'] = {{'\\', '\\'}, 2};
  return t;
}();

inline char* put_escape(char* o, unsigned char c) {
  std::memcpy(o, kEscapes[c].text, 6);
  return o + kEscapes[c].length;
}

// The decoding and escaping loops over a plain-run finder, for processors without AVX2.
template <size_t (*Run)(const char*, const char*)>
bool decode_plain_by_runs(const char*& src, const char* end, char*& dst, char* dst_end) {
  const char* p = src;
  char* o = dst;
  bool stopped = false;
  for (;;) {
    const size_t room = static_cast<size_t>(dst_end - o);
    if (room < kJsonDecodeRoom) break;
    // The run may not fill the room: it is looked for in a window that leaves 32 bytes.
    const size_t window = room - 32;
    const bool cut = static_cast<size_t>(end - p) > window;
    const char* const window_end = cut ? p + window : end;
    const size_t n = Run(p, window_end);
    std::memcpy(o, p, n);
    p += n;
    o += n;
    // Near a cut window the run may have stopped at a character the window split: the
    // next call looks again with more room.
    if (cut && n + 4 > window) continue;
    if (p == end) {
      stopped = true;
      break;
    }
    const char e =
        p + 1 < end && *p == '\\' ? kJsonSimpleEscape[static_cast<unsigned char>(p[1])] : 0;
    if (e == 0) {
      stopped = true;
      break;
    }
    *o++ = e;
    p += 2;
  }
  src = p;
  dst = o;
  return stopped;
}

template <size_t (*Run)(const char*, const char*)>
char* escape_plain_by_runs(char* o, const char*& src, const char* end) {
  const char* p = src;
  for (;;) {
    const size_t n = Run(p, end);
    std::memcpy(o, p, n);
    p += n;
    o += n;
    if (p == end || static_cast<unsigned char>(*p) >= 0x80) break;
    o = put_escape(o, static_cast<unsigned char>(*p++));
  }
  src = p;
  return o;
}

#if defined(QM_JSON_AVX2)

// 32 bytes at a time. A block is checked for stops (quotation mark, reverse solidus,
// control characters) and, when it holds bytes beyond ASCII, validated as UTF-8 with the
// three-table lookup of Keiser and Lemire ("Validating UTF-8 in less than one instruction
// per byte", 2021): two nibbles of each byte and the high nibble of the next index tables
// whose entries AND together to a set of error bits. Every block starts on a character
// boundary, so the bytes before it count as ASCII.

#define QM_AVX2 __attribute__((target("avx2")))

// Error bits of the lookup tables.
constexpr uint8_t kTooShort = 1 << 0;      // a lead or ASCII followed by a lead or ASCII
constexpr uint8_t kTooLong = 1 << 1;       // ASCII followed by a continuation
constexpr uint8_t kOverlong3 = 1 << 2;     // E0 80..9F
constexpr uint8_t kTooLarge = 1 << 3;      // F4 90..BF, F5.. 90..BF
constexpr uint8_t kSurrogate = 1 << 4;     // ED A0..BF
constexpr uint8_t kOverlong2 = 1 << 5;     // C0, C1
constexpr uint8_t kTooLarge1000 = 1 << 6;  // F5.. 80..8F
constexpr uint8_t kOverlong4 = 1 << 6;     // F0 80..8F
constexpr uint8_t kTwoConts = 1 << 7;      // a continuation after a continuation
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

// A 16-entry table repeated in both lanes, for _mm256_shuffle_epi8.
QM_AVX2 inline __m256i table(uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t a5,
                             uint8_t a6, uint8_t a7, uint8_t a8, uint8_t a9, uint8_t a10,
                             uint8_t a11, uint8_t a12, uint8_t a13, uint8_t a14, uint8_t a15) {
  const __m128i t = _mm_setr_epi8(
      static_cast<char>(a0), static_cast<char>(a1), static_cast<char>(a2), static_cast<char>(a3),
      static_cast<char>(a4), static_cast<char>(a5), static_cast<char>(a6), static_cast<char>(a7),
      static_cast<char>(a8), static_cast<char>(a9), static_cast<char>(a10), static_cast<char>(a11),
      static_cast<char>(a12), static_cast<char>(a13), static_cast<char>(a14),
      static_cast<char>(a15));
  return _mm256_broadcastsi128_si256(t);
}

// Byte i holds byte i - N of v; the first N bytes are zero.
template <int N>
QM_AVX2 inline __m256i earlier(__m256i v) {
  return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 16 - N);
}

// Bit i is set where byte i shows that the block is not valid UTF-8 up to it. A
// character that runs past the block's end is not an error here.
QM_AVX2 inline uint32_t utf8_errors(__m256i v) {
  const __m256i low_nibble = _mm256_set1_epi8(0x0F);
  const __m256i prev1 = earlier<1>(v);
  const __m256i byte_1_high = _mm256_shuffle_epi8(
      table(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
            kTwoConts, kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
            kTooShort | kOverlong3 | kSurrogate,
            kTooShort | kTooLarge | kTooLarge1000 | kOverlong4),
      _mm256_and_si256(_mm256_srli_epi16(prev1, 4), low_nibble));
  constexpr uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
  const __m256i byte_1_low = _mm256_shuffle_epi8(
      table(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
            kCarry | kTooLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge,
            kLarge | kSurrogate, kLarge, kLarge),
      _mm256_and_si256(prev1, low_nibble));
  constexpr uint8_t kCont1000 =
      kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4;
  constexpr uint8_t kCont1001 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge;
  constexpr uint8_t kCont101 = kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge;
  const __m256i byte_2_high = _mm256_shuffle_epi8(
      table(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
            kCont1000, kCont1001, kCont101, kCont101, kTooShort, kTooShort, kTooShort, kTooShort),
      _mm256_and_si256(_mm256_srli_epi16(v, 4), low_nibble));
  const __m256i special = _mm256_and_si256(_mm256_and_si256(byte_1_high, byte_1_low), byte_2_high);
  // The third and fourth bytes of a sequence are the continuations after continuations
  // that are allowed (kTwoConts cancels there).
  const __m256i third = _mm256_subs_epu8(earlier<2>(v), _mm256_set1_epi8(0xE0 - 0x80));
  const __m256i fourth = _mm256_subs_epu8(earlier<3>(v), _mm256_set1_epi8(0xF0 - 0x80));
  const __m256i must_continue =
      _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  const __m256i error = _mm256_xor_si256(must_continue, special);
  return ~static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(error, _mm256_setzero_si256())));
}

// How many leading bytes of a valid block are whole characters: 32, or fewer when a
// character that starts in the last three bytes runs past it.
QM_AVX2 inline uint32_t at_least(__m256i v, int lead) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_max_epu8(v, _mm256_set1_epi8(static_cast<char>(lead))), v)));
}
QM_AVX2 inline unsigned whole_prefix(__m256i v) {
  const uint32_t open = (at_least(v, 0xC0) & 0x80000000u) | (at_least(v, 0xE0) & 0x40000000u) |
                        (at_least(v, 0xF0) & 0x20000000u);
  return open == 0 ? 32 : static_cast<unsigned>(__builtin_ctz(open));
}

// The masks of one block: its stops (quotation mark, reverse solidus, control
// characters) and its bytes beyond ASCII.
struct Masks {
  uint32_t stops;
  uint32_t high;
};

QM_AVX2 __attribute__((always_inline)) inline Masks masks_of(__m256i v) {
  const __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(0x1F)), v);
  const __m256i quote = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('"'));
  const __m256i backslash = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\\'));
  return {static_cast<uint32_t>(
              _mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(control, quote), backslash))),
          static_cast<uint32_t>(_mm256_movemask_epi8(v))};
}

constexpr unsigned kInvalid = 64;

// A block with bytes beyond ASCII before its first stop `stop` (32 for none): how many of
// its bytes are plain, or kInvalid when it is not valid UTF-8 up to and including the stop
// (a character cut short by the stop shows there). With no stop, a character that runs
// past the block ends the plain bytes before it.
QM_AVX2 unsigned plain_with_high(__m256i v, unsigned stop) {
  const uint64_t upto = stop < 32 ? (uint64_t{2} << stop) - 1 : 0xFFFFFFFFu;
  if ((utf8_errors(v) & upto) != 0) return kInvalid;
  return stop < 32 ? stop : whole_prefix(v);
}

#if !defined(QM_JSON_SANITIZED)
// 32 bytes of 0xFF, then 32 zero bytes: the 32 bytes from kKeepFirst + 32 - n keep the
// first n bytes of a block.
alignas(64) constexpr unsigned char kKeepFirst[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
#endif

// The block at p, padded past the end of the text with zero bytes, which are stops.
// Strings end in a short tail, mostly; where the 32 bytes at p lie within one page they
// are loaded as they are (a load cannot fault within a page that holds some of the text)
// and the bytes past the end are masked out, sparing a copy and the stall of reading it
// back. Sanitizer builds, which would report those bytes, always copy.
QM_AVX2 __attribute__((always_inline)) inline __m256i load_tail(const unsigned char* p,
                                                                const unsigned char* end) {
#if !defined(QM_JSON_SANITIZED)
  if ((reinterpret_cast<uintptr_t>(p) & 4095) <= 4096 - 32) {
    const __m256i keep =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kKeepFirst + 32 - (end - p)));
    return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), keep);
  }
#endif
  alignas(32) unsigned char padded[32] = {};
  std::memcpy(padded, p, static_cast<size_t>(end - p));
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(padded));
}

// How the bytes of a block that holds a stop or a byte beyond ASCII go on: `plain` of them
// are plain (kInvalid when the block is not valid UTF-8 up to its stop), and `stopped`
// tells whether a stop follows them.
struct Step {
  unsigned plain;
  bool stopped;
};

QM_AVX2 __attribute__((always_inline)) inline Step step_of(__m256i v, Masks m) {
  const unsigned stop = m.stops == 0 ? 32 : static_cast<unsigned>(__builtin_ctz(m.stops));
  if ((m.high & ((uint64_t{1} << stop) - 1)) == 0) return {stop, true};
  const unsigned plain = plain_with_high(v, stop);
  return {plain, stop < 32 || plain == kInvalid};
}

QM_AVX2 size_t plain_run_avx2(const char* begin, const char* end_of_text) {
  const auto* const start = reinterpret_cast<const unsigned char*>(begin);
  const auto* const end = reinterpret_cast<const unsigned char*>(end_of_text);
  const unsigned char* p = start;
  for (;;) {
    if (p >= end) return static_cast<size_t>(end - start);
    const __m256i v =
        end - p >= 32 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)) : load_tail(p, end);
    const Masks m = masks_of(v);
    if ((m.stops | m.high) == 0) {
      p += 32;
      continue;
    }
    const Step s = step_of(v, m);
    if (s.plain == kInvalid) return static_cast<size_t>(scan_scalar(p, end) - start);
    p += s.plain;
    if (s.stopped) return static_cast<size_t>((p < end ? p : end) - start);
  }
}

// Copies the block at p to o whole (o needs 32 bytes of room) and advances both past its
// plain bytes. Returns true when something that is not plain follows them within the
// block: a stop, or a byte that is not valid UTF-8.
QM_AVX2 __attribute__((always_inline)) inline bool copy_plain_block(const unsigned char*& p,
                                                                    const unsigned char* end,
                                                                    char*& o) {
  const __m256i v =
      end - p >= 32 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)) : load_tail(p, end);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v);
  const Masks m = masks_of(v);
  if ((m.stops | m.high) == 0) {
    p += 32;
    o += 32;
    return false;
  }
  const Step s = step_of(v, m);
  // An invalid block is plain up to where the scalar scan stops, within the block.
  const size_t n = s.plain == kInvalid ? static_cast<size_t>(scan_scalar(p, end) - p) : s.plain;
  p += n;
  o += n;
  return s.stopped;
}

QM_AVX2 bool decode_plain_avx2(const char*& src, const char* end_of_text, char*& dst,
                               char* dst_end) {
  const auto* p = reinterpret_cast<const unsigned char*>(src);
  const auto* const end = reinterpret_cast<const unsigned char*>(end_of_text);
  char* o = dst;
  bool stopped = true;
  for (;;) {
    if (static_cast<size_t>(dst_end - o) < kJsonDecodeRoom) {
      stopped = false;
      break;
    }
    if (p >= end) {
      p = end;
      break;
    }
    if (!copy_plain_block(p, end, o)) continue;
    if (p >= end) {
      p = end;
      break;
    }
    const char e = p + 1 < end && *p == '\\' ? kJsonSimpleEscape[p[1]] : 0;
    if (e == 0) break;
    *o++ = e;
    p += 2;
  }
  src = reinterpret_cast<const char*>(p);
  dst = o;
  return stopped;
}

QM_AVX2 char* escape_plain_avx2(char* o, const char*& src, const char* end_of_text) {
  const auto* p = reinterpret_cast<const unsigned char*>(src);
  const auto* const end = reinterpret_cast<const unsigned char*>(end_of_text);
  while (p < end) {
    if (!copy_plain_block(p, end, o)) continue;
    if (p >= end) break;
    if (*p >= 0x80) break;  // not valid UTF-8: the caller writes its replacement
    o = put_escape(o, *p++);
  }
  src = reinterpret_cast<const char*>(p < end ? p : end);
  return o;
}

#endif  // QM_JSON_AVX2

constexpr JsonScanKernels kScalar = {"scalar", &plain_run_scalar,
                                     &decode_plain_by_runs<&plain_run_scalar>,
                                     &escape_plain_by_runs<&plain_run_scalar>};
#if defined(__SSE2__)
constexpr JsonScanKernels kSse2 = {"sse2", &plain_run_sse2, &decode_plain_by_runs<&plain_run_sse2>,
                                   &escape_plain_by_runs<&plain_run_sse2>};
#endif
#if defined(QM_JSON_AVX2)
constexpr JsonScanKernels kAvx2 = {"avx2", &plain_run_avx2, &decode_plain_avx2, &escape_plain_avx2};
#endif

bool has_avx2() {
#if defined(QM_JSON_AVX2)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

const JsonScanKernels& best_kernels() {
  // The loads past the end of a text stay within 4096-byte blocks (see the header).
  [[maybe_unused]] const long page = ::sysconf(_SC_PAGESIZE);
  assert(page >= 4096 && page % 4096 == 0);
#if defined(QM_JSON_AVX2)
  if (has_avx2()) return kAvx2;
#endif
#if defined(__SSE2__)
  return kSse2;
#else
  return kScalar;
#endif
}

// The kernels in use: chosen at the first call of any of them.
const JsonScanKernels& kernels() {
  static const JsonScanKernels& chosen = best_kernels();
  return chosen;
}

// Keys and many values are short printable ASCII: a text of at most 16 bytes is checked
// and copied in one step when the 16 bytes at p lie within one page (as in load_tail;
// the bytes past the end are ignored). False when the text needs the general loop.
inline bool copy_short_ascii(char*& o, const char* p, const char* end) {
#if defined(__SSE2__) && !defined(QM_JSON_SANITIZED)
  const size_t n = static_cast<size_t>(end - p);
  if (n == 0) return true;
  if (n > 16 || (reinterpret_cast<uintptr_t>(p) & 4095) > 4096 - 16) return false;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // As signed bytes, every byte from 0x80 up is below 0x20 too.
  const unsigned stops = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))))));
  if ((stops & ((1u << n) - 1)) != 0) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
  o += n;
  return true;
#else
  (void)o;
  (void)p;
  (void)end;
  return false;
#endif
}

}  // namespace

size_t json_plain_run(const char* p, const char* end) {
  assert(p <= end);
  return kernels().plain_run(p, end);
}

bool json_decode_plain(const char*& src, const char* end, char*& dst, char* dst_end) {
  assert(src <= end);
  return kernels().decode_plain(src, end, dst, dst_end);
}

char* json_escape_plain(char* o, const char*& p, const char* end) {
  assert(p <= end);
  if (copy_short_ascii(o, p, end)) {
    p = end;
    return o;
  }
  return kernels().escape_plain(o, p, end);
}

std::vector<JsonScanKernels> json_scan_kernels_for_testing() {
  std::vector<JsonScanKernels> out = {kScalar};
#if defined(__SSE2__)
  out.push_back(kSse2);
#endif
#if defined(QM_JSON_AVX2)
  if (has_avx2()) out.push_back(kAvx2);
#endif
  return out;
}

}  // namespace qm::base
