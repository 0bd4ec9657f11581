#include "net/number_text.h"

#include <limits>

namespace qm::net {
namespace {

int digit_value(char c, unsigned base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v >= 0 && static_cast<unsigned>(v) < base ? v : -1;
}

std::optional<uint64_t> parse_in_base(std::string_view text, unsigned base) {
  if (text.empty()) return std::nullopt;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  uint64_t value = 0;
  for (char c : text) {
    const int d = digit_value(c, base);
    if (d < 0) return std::nullopt;
    if (value > (kMax - static_cast<uint64_t>(d)) / base) return std::nullopt;
    value = value * base + static_cast<uint64_t>(d);
  }
  return value;
}

}  // namespace

std::optional<uint64_t> parse_decimal(std::string_view text) {
  return parse_in_base(text, 10);
}

std::optional<uint64_t> parse_hex(std::string_view text) {
  return parse_in_base(text, 16);
}

std::optional<uint16_t> parse_port(std::string_view text) {
  const auto value = parse_decimal(text);
  if (!value || *value > 65535) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

}  // namespace qm::net
