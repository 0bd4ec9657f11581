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
constexpr auto kUrlSafeValues = make_table(kUrlSafe);

std::string encode(std::string_view bytes, std::string_view alphabet, bool pad) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                       static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 0x3F];
    out += alphabet[(v >> 6) & 0x3F];
    out += alphabet[v & 0x3F];
  }
  const size_t rest = bytes.size() - i;
  if (rest == 0) return out;
  uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
  if (rest == 2) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
  out += alphabet[v >> 18];
  out += alphabet[(v >> 12) & 0x3F];
  if (rest == 2) out += alphabet[(v >> 6) & 0x3F];
  if (pad) out.append(rest == 1 ? "==" : "=");
  return out;
}

// Gathers 6-bit values most significant bit first and emits a byte whenever eight bits wait.
struct BitReader {
  uint32_t bits = 0;
  int count = 0;

  void push(int8_t value, std::string& out) {
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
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
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  BitReader reader;
  for (const char ch : text) {
    if (ch == '\r' || ch == '\n' || ch == ' ' || ch == '=') continue;
    const int8_t v = kStandardValues[static_cast<unsigned char>(ch)];
    if (v == kInvalid) return std::nullopt;
    reader.push(v, out);
  }
  return out;
}

std::string base64_decode_tolerant(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t acc = 0;
  int pending = 0;
  const auto flush = [&] {
    if (pending == 2) {
      out += static_cast<char>((acc >> 4) & 0xFF);
    } else if (pending == 3) {
      out += static_cast<char>((acc >> 10) & 0xFF);
      out += static_cast<char>((acc >> 2) & 0xFF);
    }
    acc = 0;
    pending = 0;
  };
  for (const char ch : text) {
    if (ch == '=') {
      flush();
      continue;
    }
    const int8_t v = kStandardValues[static_cast<unsigned char>(ch)];
    if (v == kInvalid) continue;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    if (++pending == 4) {
      out += static_cast<char>((acc >> 16) & 0xFF);
      out += static_cast<char>((acc >> 8) & 0xFF);
      out += static_cast<char>(acc & 0xFF);
      acc = 0;
      pending = 0;
    }
  }
  flush();
  return out;
}

std::optional<std::string> base64url_decode(std::string_view text) {
  // Padding only completes the last group of four.
  size_t end = text.size();
  while (end > 0 && text[end - 1] == '=') --end;
  const size_t padding = text.size() - end;
  if (padding > 0 && (padding > 2 || text.size() % 4 != 0)) return std::nullopt;
  if (end % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(end / 4 * 3 + 2);
  BitReader reader;
  for (size_t i = 0; i < end; ++i) {
    const int8_t v = kUrlSafeValues[static_cast<unsigned char>(text[i])];
    if (v == kInvalid) return std::nullopt;
    reader.push(v, out);
  }
  // Left-over bits must be zero so that every byte string has one spelling.
  if (!reader.leftover_is_zero()) return std::nullopt;
  return out;
}

}  // namespace qm::base
