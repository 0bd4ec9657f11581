#pragma once

#include <chrono>
#include <cstdint>

namespace qm::net {

// A time-out as network settings store it: whole seconds and nanoseconds.
struct Duration {
  uint64_t seconds = 0;
  uint32_t nanos = 0;

  static constexpr Duration from_millis(uint64_t ms) {
    return Duration{ms / 1000, static_cast<uint32_t>(ms % 1000) * 1000000u};
  }
  constexpr bool is_zero() const { return seconds == 0 && nanos == 0; }

  friend bool operator==(const Duration&, const Duration&) = default;
};

// Whole milliseconds, a remainder of nanoseconds counting as one more; capped at
// 4294967295 ms, the largest time-out a socket takes.
uint32_t duration_millis(Duration d);

// The steady-clock instant `d` from now, held at a far-off instant instead of overflowing.
std::chrono::steady_clock::time_point deadline_after(Duration d);

}  // namespace qm::net
