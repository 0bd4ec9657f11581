#pragma once

#include <cstdint>
#include <mutex>

#include "base/date_time.h"

namespace qm::base {

// The source of the current time. Code that needs "now" takes a Clock so that tests can
// fix it; programs pass system_clock().
class Clock {
 public:
  virtual ~Clock() = default;

  // The current instant, carrying the local UTC offset in effect at that instant.
  virtual DateTime now() const = 0;

  // The current time in nanoseconds since the epoch, negative before 1970 and saturating at
  // the int64 limits.
  virtual int64_t now_unix_nanos() const = 0;
};

// The system's real-time clock (CLOCK_REALTIME) and the local time zone.
class SystemClock final : public Clock {
 public:
  DateTime now() const override;
  int64_t now_unix_nanos() const override;
};

// The process's one SystemClock.
const Clock& system_clock();

// A clock that stands still until told otherwise; safe to read and set from any thread.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(DateTime now = {}, uint32_t nanos = 0) { set(now, nanos); }

  // Sets the instant (whole seconds plus `nanos`, which must be below 10^9) and its offset.
  void set(DateTime now, uint32_t nanos = 0);
  // Moves the clock by `seconds` (saturating), keeping the offset and the sub-second part.
  void advance(int64_t seconds);

  DateTime now() const override;
  int64_t now_unix_nanos() const override;

 private:
  mutable std::mutex mutex_;
  DateTime now_;
  uint32_t nanos_ = 0;
};

// The clock's time in whole Unix seconds, floored, 0 before 1970 and at most
// 9999-12-31T23:59:59Z: the "now" of stored records and import dates.
int64_t now_unix_seconds_1970_to_9999(const Clock& clock);

// Nanoseconds since the epoch, 0 before 1970: the time part of lock tokens.
uint64_t unix_nanos_since_epoch(const Clock& clock);

}  // namespace qm::base
