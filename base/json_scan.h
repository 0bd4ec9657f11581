#pragma once

// The byte loops under the JSON reader and writer: finding, decoding and escaping the
// plain stretches of strings. Each picks, once per process, the widest form the processor
// runs (32 bytes at a time with AVX2, else 16 with SSE2, else one byte at a time); all
// forms give the same results.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace qm::base {

// The character each one-letter escape (the letter after the reverse solidus) stands
// for; 0 for none.
inline constexpr std::array<char, 256> kJsonSimpleEscape = [] {
  std::array<char, 256> t{};
  t['"'] = '"';
  t['\\'] = '\\';
  t['/'] = '/';
  t['b'] = '\b';
  t['f'] = '\f';
  t['n'] = '\n';
  t['r'] = '\r';
  t['t'] = '\t';
  return t;
}();

// Reading past the end: the three loops below may load a whole block that runs past
// `end`, but only within the 4096-byte-aligned stretch of memory that holds a byte of the
// text, and they ignore what they find there. So [p, end) must lie in memory that the
// processor maps in pages of 4096 bytes or a multiple of it (checked once, in debug
// builds), which holds for every allocation on the systems we build for: a load never
// reaches a page that holds no byte of the text, such as an unmapped or protected page
// right after it. Sanitizer builds never read past `end` at all. Every loop requires
// p <= end.

// The length of the longest prefix of [p, end) that a JSON string holds byte for byte:
// complete, valid UTF-8 sequences with no quotation mark, reverse solidus or control
// character (U+0000 to U+001F). The byte after the prefix (if any) is one of those
// three or the start of an invalid or truncated UTF-8 sequence.
size_t json_plain_run(const char* p, const char* end);

// Room that json_decode_plain needs before `dst_end` to make progress.
inline constexpr size_t kJsonDecodeRoom = 64;

// Decodes a JSON string's content from `src` (on a character boundary inside it, text
// ending at `end`) to `dst`: plain runs as json_plain_run defines them, and the one-letter
// escapes \" \\ \/ \b \f \n \r \t. Returns true when it stopped before something it leaves
// to the caller: the end of the text, the closing quotation mark, any other escape (or a
// reverse solidus that ends the text), a control character or a byte that starts an
// invalid or truncated UTF-8 sequence. Returns false when fewer than kJsonDecodeRoom bytes
// of room are left before `dst_end`. Both pointers are advanced past what was decoded;
// bytes from the new `dst` up to `dst_end` may have been overwritten.
bool json_decode_plain(const char*& src, const char* end, char*& dst, char* dst_end);

// Room beyond six bytes per input byte that json_escape_plain needs at `o`.
inline constexpr size_t kJsonEscapeSlack = 32;

// Writes [p, end) as the content of a JSON string at `o`: valid UTF-8 as it is; the
// quotation mark, reverse solidus and control characters escaped (\" \\ \b \f \n \r \t,
// else \u00 and two lower-case hex digits). Stops at `end` or before a byte that starts an
// invalid or truncated UTF-8 sequence, advancing `p` to there, and returns the end of what
// it wrote. `o` needs room for 6 * (end - p) + kJsonEscapeSlack bytes.
char* json_escape_plain(char* o, const char*& p, const char* end);

// For tests: each form of the three loops that this processor runs, by name.
struct JsonScanKernels {
  std::string_view name;
  size_t (*plain_run)(const char* p, const char* end);
  bool (*decode_plain)(const char*& src, const char* end, char*& dst, char* dst_end);
  char* (*escape_plain)(char* o, const char*& p, const char* end);
};
std::vector<JsonScanKernels> json_scan_kernels_for_testing();

}  // namespace qm::base
