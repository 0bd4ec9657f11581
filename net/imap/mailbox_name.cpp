#include "net/imap/mailbox_name.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "base/utf8.h"

namespace qm::net::imap {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

int alphabet_index(char c) {
  const size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

void flush_run(std::string& out, std::vector<uint16_t>& run) {
  if (run.empty()) return;
  out += '&';
  uint32_t bits = 0;
  int count = 0;
  for (uint16_t unit : run) {
    for (int shift : {8, 0}) {
      bits = (bits << 8) | ((unit >> shift) & 0xFF);
      count += 8;
      while (count >= 6) {
        count -= 6;
        out += kAlphabet[(bits >> count) & 0x3F];
      }
    }
  }
  if (count > 0) out += kAlphabet[(bits << (6 - count)) & 0x3F];
  out += '-';
  run.clear();
}

// The bytes of a modified base64 run; nothing when a character is outside the alphabet
// or no whole byte results.
std::optional<std::string> decode_base64_run(std::string_view run) {
  while (!run.empty() && run.back() == '=') run.remove_suffix(1);
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : run) {
    const int v = alphabet_index(c);
    if (v < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

void append_utf16be(std::string& out, std::string_view bytes) {
  std::optional<uint16_t> high;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto unit = static_cast<uint16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                            static_cast<unsigned char>(bytes[i + 1]));
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (high) base::append_utf8(out, base::kReplacementChar);
      high = unit;
      continue;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (high) {
        base::append_utf8(out, 0x10000 + ((char32_t{*high} - 0xD800) << 10) + (unit - 0xDC00));
        high.reset();
      } else {
        base::append_utf8(out, base::kReplacementChar);
      }
      continue;
    }
    if (high) {
      base::append_utf8(out, base::kReplacementChar);
      high.reset();
    }
    base::append_utf8(out, unit);
  }
  if (high) base::append_utf8(out, base::kReplacementChar);
}

}  // namespace

std::string encode_mailbox_utf7(std::string_view name) {
  std::string out;
  std::vector<uint16_t> run;
  size_t at = 0;
  while (at < name.size()) {
    const char32_t c = base::decode_utf8(name, at);
    if (c >= 0x20 && c <= 0x7E) {
      flush_run(out, run);
      if (c == '&') {
        out += "&-";
      } else {
        out += static_cast<char>(c);
      }
    } else if (c > 0xFFFF) {
      run.push_back(static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
      run.push_back(static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      run.push_back(static_cast<uint16_t>(c));
    }
  }
  flush_run(out, run);
  return out;
}

std::string decode_mailbox_utf7(std::string_view wire) {
  std::string out;
  for (;;) {
    const size_t amp = wire.find('&');
    out += wire.substr(0, amp);
    if (amp == std::string_view::npos) return out;
    const size_t dash = wire.find('-', amp + 1);
    if (dash == std::string_view::npos) {
      out += wire.substr(amp);
      return out;
    }
    const std::string_view run = wire.substr(amp + 1, dash - amp - 1);
    if (run.empty()) {
      out += '&';
    } else if (auto bytes = decode_base64_run(run); bytes && bytes->size() % 2 == 0) {
      append_utf16be(out, *bytes);
    } else {
      out += wire.substr(amp, dash - amp + 1);
    }
    wire.remove_prefix(dash + 1);
  }
}

}  // namespace qm::net::imap
