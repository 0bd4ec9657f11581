#include "base/clock.h"

#include <ctime>
#include <limits>

#include "base/saturating.h"

namespace qm::base {

namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;

int64_t saturating_nanos(int64_t seconds, int64_t nanos) {
  const int64_t scaled = saturating_mul(seconds, kNanosPerSecond);
  // An instant past either end of the range stays there, whatever its fraction.
  if (scaled == std::numeric_limits<int64_t>::min()) return scaled;
  return saturating_add(scaled, nanos);
}

// Minutes east of UTC of the local zone at `unix`; 0 when the zone cannot be read.
int32_t local_offset_min(int64_t unix) {
  const time_t t = static_cast<time_t>(unix);
  tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return static_cast<int32_t>(local.tm_gmtoff / 60);
}

}  // namespace

DateTime SystemClock::now() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return DateTime{ts.tv_sec, local_offset_min(ts.tv_sec)};
}

int64_t SystemClock::now_unix_nanos() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return saturating_nanos(ts.tv_sec, ts.tv_nsec);
}

const Clock& system_clock() {
  static const SystemClock clock;
  return clock;
}

void FixedClock::set(DateTime now, uint32_t nanos) {
  const std::lock_guard lock(mutex_);
  now_ = now;
  nanos_ = nanos % static_cast<uint32_t>(kNanosPerSecond);
}

void FixedClock::advance(int64_t seconds) {
  const std::lock_guard lock(mutex_);
  now_ = add_seconds(now_, seconds);
}

DateTime FixedClock::now() const {
  const std::lock_guard lock(mutex_);
  return now_;
}

int64_t FixedClock::now_unix_nanos() const {
  const std::lock_guard lock(mutex_);
  return saturating_nanos(now_.unix, nanos_);
}

int64_t now_unix_seconds_1970_to_9999(const Clock& clock) {
  return clamp_unix_1970_to_9999(clock.now().unix);
}

uint64_t unix_nanos_since_epoch(const Clock& clock) {
  const int64_t nanos = clock.now_unix_nanos();
  return nanos < 0 ? 0 : static_cast<uint64_t>(nanos);
}

}  // namespace qm::base
