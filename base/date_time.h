#pragma once

#include <cstdint>

namespace qm::base {

// A point in time with the UTC offset at which it was recorded:
// local time = unix + 60 * offset_min (negative west of Greenwich).
struct DateTime {
  int64_t unix = 0;        // seconds since 1970-01-01T00:00:00Z
  int32_t offset_min = 0;  // minutes east of UTC

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace qm::base
