#pragma once

// Generated values for the round-trip tests of the state forms: texts that mix ASCII,
// escapes, control characters, U+0001 and characters outside ASCII, and small numbers
// at the edges of their ranges.

#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/json_value_reader.h"

namespace qm::engine::testing {

// The value of a JSON text that a test writes; a text that does not read is a fault of
// the test.
inline base::JsonValue parse_json(std::string_view text) {
  auto value = base::read_json(text);
  if (!value) throw std::invalid_argument(std::string(text) + ": " + value.error().text());
  return std::move(*value);
}

class Sampler {
 public:
  explicit Sampler(uint32_t seed) : rng_(seed) {}

  bool flag() { return pick(2) == 1; }
  uint64_t pick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_); }

  template <class T>
  T number() {
    switch (pick(4)) {
      case 0:
        return std::numeric_limits<T>::min();
      case 1:
        return std::numeric_limits<T>::max();
      case 2:
        return T{};
      default:
        return static_cast<T>(std::uniform_int_distribution<int64_t>(
            std::max<int64_t>(std::numeric_limits<T>::min(), -1000),
            std::min<uint64_t>(std::numeric_limits<T>::max(), 1000))(rng_));
    }
  }

  std::string text(size_t max_pieces = 6) {
    static const char* const kPieces[] = {
        "a", "Z",    " ", "\"",         "\\", "\n", "\x01", "\x7f",
        "é", "日本", "😀", "mail.view=", "{",  "]",  ",",    "\t"};
    std::string out;
    const uint64_t n = pick(max_pieces + 1);
    for (uint64_t i = 0; i < n; ++i) out += kPieces[pick(std::size(kPieces))];
    return out;
  }

  std::vector<std::string> texts(size_t max_count = 4) {
    std::vector<std::string> out(pick(max_count + 1));
    for (std::string& t : out) t = text();
    return out;
  }

  template <class E>
  E choice(size_t count) {
    return static_cast<E>(pick(count));
  }

 private:
  std::mt19937_64 rng_;
};

}  // namespace qm::engine::testing
