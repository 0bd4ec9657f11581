#include "engine/views/size_text.h"

#include <limits>

#include <fmt/format.h>

namespace qm::engine {

std::string format_size(uint64_t n) {
  constexpr uint64_t kKib = 1024;
  constexpr uint64_t kMib = 1048576;
  if (n < kKib) return fmt::format("{} bytes", n);
  if (n < kMib) return fmt::format("{} KB", n / kKib + (n % kKib != 0 ? 1 : 0));
  const uint64_t max = std::numeric_limits<uint64_t>::max();
  const uint64_t tenfold = n > max / 10 ? max : n * 10;
  const uint64_t tenths = tenfold / kMib + (tenfold % kMib != 0 ? 1 : 0);
  return fmt::format("{}.{} MB", tenths / 10, tenths % 10);
}

std::string group_digits(uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace qm::engine
