#pragma once

// For tests: Unix seconds of UTC calendar fields.

#include <cstdint>

#include "base/date_time.h"

namespace qm::formats::testing {

inline int64_t utc(int64_t year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return base::unix_from_civil(year, static_cast<uint8_t>(month), static_cast<uint8_t>(day),
                               static_cast<uint8_t>(hour), static_cast<uint8_t>(minute),
                               static_cast<uint8_t>(second), 0)
      ->unix;
}

}  // namespace qm::formats::testing
