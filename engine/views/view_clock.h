#pragma once

#include <cstdint>

#include "base/date_time.h"

namespace qm::engine {

struct Session;

// What the message list shows its dates against: the session clock (its override when
// set, else the system time in whole seconds) and the session's local UTC offset. Taken
// once per computation so that every row of one answer sees the same "now".
struct ViewClock {
  base::DateTime now;
  int32_t offset_min = 0;

  // The local day of `unix` at the display offset (saturating, rounded down).
  int64_t local_day(int64_t unix) const { return base::local_day_number(unix, offset_min); }
  int64_t today() const { return local_day(now.unix); }
};

ViewClock view_clock(const Session& session);

}  // namespace qm::engine
