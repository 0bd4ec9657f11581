#include "base/base64.h"

#include <array>
#include <cstdint>

namespace qm::base {

namespace {

constexpr std::string_view kStandard =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafe =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr int8_t kInvalid = -1;

constexpr std::array<int8_t, 256> make_table(std::string_view alphabet) {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = kInvalid;
  for (size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  }
  return table;
}

constexpr auto kStandardValues = make_table(kStandard);

// The standard alphabet's values pre-shifted to each position of a group of four; a
// byte outside the alphabet sets bit 24, so one test checks a whole group.
constexpr uint32_t kNotInAlphabet = 1u << 24;
constexpr std::array<uint32_t, 256> make_shifted(int shift) {
  std::array<uint32_t, 256> table{};
  for (size_t c = 0; c < 256; ++c) {
    const int8_t v = kStandardValues[c];
    table[c] = v < 0 ? kNotInAlphabet : static_cast<uint32_t>(v) << shift;
  }
  return table;
}
constexpr auto kShift18 = make_shifted(18);
constexpr auto kShift12 = make_shifted(12);
constexpr auto kShift6 = make_shifted(6);
constexpr auto kShift0 = make_shifted(0);
constexpr auto kUrlSafeValues = make_table(kUrlSafe);

bool is_blank_byte(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the line from `p` (to its line feed) is clean Base64: only alphabet characters and
// "=", a whole number of groups of four, blanks at its end aside.
bool is_clean_line(const unsigned char* p, const unsigned char* end) {
  const unsigned char* e = p;
  while (e < end && *e != '\n') ++e;
  while (e > p && is_blank_byte(e[-1])) --e;
  if (e == p || (e - p) % 4 != 0) return false;
  for (; p < e; ++p) {
    if (*p != '=' && kStandardValues[*p] == kInvalid) return false;
  }
  return true;
}

// Where decoding goes on after the "=" just before `p`: at the rest of this line or the next
// non-blank line when that is clean Base64 (texts written one after the other), else at the
// end, so that a footer after the encoded data is not decoded as data.
const unsigned char* after_padding(const unsigned char* p, const unsigned char* end) {
  while (p < end && (*p == '=' || is_blank_byte(*p))) ++p;
  return p < end && is_clean_line(p, end) ? p : end;
}

std::string encode(std::string_view bytes, std::string_view alphabet, bool pad) {
  const size_t full = bytes.size() / 3;
  const size_t rest = bytes.size() % 3;
  std::string out(full * 4 + (rest == 0 ? 0 : pad ? 4 : rest + 1), '\0');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  char* o = out.data();
  for (size_t g = 0; g < full; ++g, in += 3) {
    const uint32_t v = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
    *o++ = alphabet[v >> 18];
    *o++ = alphabet[(v >> 12) & 0x3F];
    *o++ = alphabet[(v >> 6) & 0x3F];
    *o++ = alphabet[v & 0x3F];
  }
  if (rest == 0) return out;
  uint32_t v = uint32_t{in[0]} << 16;
  if (rest == 2) v |= uint32_t{in[1]} << 8;
  *o++ = alphabet[v >> 18];
  *o++ = alphabet[(v >> 12) & 0x3F];
  if (rest == 2) *o++ = alphabet[(v >> 6) & 0x3F];
  if (pad) {
    *o++ = '=';
    if (rest == 1) *o++ = '=';
  }
  return out;
}

// Gathers 6-bit values most significant bit first and emits a byte whenever eight bits wait.
// `out` must have room for 3/4 of the values pushed, rounded up.
struct BitReader {
  uint32_t bits = 0;
  int count = 0;
  char* out;

  void push(int8_t value) {
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      *out++ = static_cast<char>((bits >> count) & 0xFF);
    }
  }

  bool leftover_is_zero() const { return (bits & ((1u << count) - 1)) == 0; }
};

}  // namespace

std::string base64_encode(std::string_view bytes) {
  return encode(bytes, kStandard, true);
}

std::string base64url_encode(std::string_view bytes) {
  return encode(bytes, kUrlSafe, false);
}

std::optional<std::string> base64_decode(std::string_view text) {
  std::string out(text.size() / 4 * 3 + 3, '\0');
  BitReader reader{.out = out.data()};
  for (const char ch : text) {
    if (ch == '\r' || ch == '\n' || ch == ' ' || ch == '=') continue;
    const int8_t v = kStandardValues[static_cast<unsigned char>(ch)];
    if (v == kInvalid) return std::nullopt;
    reader.push(v);
  }
  out.resize(static_cast<size_t>(reader.out - out.data()));
  return out;
}

std::string base64_decode_tolerant(std::string_view text) {
  std::string out(text.size() / 4 * 3 + 3, '\0');
  char* o = out.data();
  uint32_t acc = 0;
  int pending = 0;
  const auto flush = [&] {
    if (pending == 2) {
      *o++ = static_cast<char>((acc >> 4) & 0xFF);
    } else if (pending == 3) {
      *o++ = static_cast<char>((acc >> 10) & 0xFF);
      *o++ = static_cast<char>((acc >> 2) & 0xFF);
    }
    acc = 0;
    pending = 0;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    // Whole groups of four alphabet characters, the common case, go at once.
    if (pending == 0) {
      bool whole = false;
      while (end - p >= 4) {
        const uint32_t v = kShift18[p[0]] | kShift12[p[1]] | kShift6[p[2]] | kShift0[p[3]];
        if (v & kNotInAlphabet) break;
        o[0] = static_cast<char>(v >> 16);
        o[1] = static_cast<char>((v >> 8) & 0xFF);
        o[2] = static_cast<char>(v & 0xFF);
        o += 3;
        p += 4;
        whole = true;
      }
      if (whole) continue;
    }
    const unsigned char ch = *p++;
    if (ch == '=') {
      flush();
      p = after_padding(p, end);
      continue;
    }
    const int8_t v = kStandardValues[ch];
    if (v == kInvalid) continue;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    if (++pending == 4) {
      *o++ = static_cast<char>((acc >> 16) & 0xFF);
      *o++ = static_cast<char>((acc >> 8) & 0xFF);
      *o++ = static_cast<char>(acc & 0xFF);
      acc = 0;
      pending = 0;
    }
  }
  flush();
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

std::optional<std::string> base64url_decode(std::string_view text) {
  // Padding only completes the last group of four.
  size_t end = text.size();
  while (end > 0 && text[end - 1] == '=') --end;
  const size_t padding = text.size() - end;
  if (padding > 0 && (padding > 2 || text.size() % 4 != 0)) return std::nullopt;
  if (end % 4 == 1) return std::nullopt;
  std::string out(end / 4 * 3 + 3, '\0');
  BitReader reader{.out = out.data()};
  for (size_t i = 0; i < end; ++i) {
    const int8_t v = kUrlSafeValues[static_cast<unsigned char>(text[i])];
    if (v == kInvalid) return std::nullopt;
    reader.push(v);
  }
  out.resize(static_cast<size_t>(reader.out - out.data()));
  // Left-over bits must be zero so that every byte string has one spelling.
  if (!reader.leftover_is_zero()) return std::nullopt;
  return out;
}

}  // namespace qm::base
