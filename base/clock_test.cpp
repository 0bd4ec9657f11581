#include "base/clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

namespace qm::base {
namespace {

TEST(Clock, SystemClockAgreesWithTimeAndTheLocalZone) {
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  const DateTime now = system_clock().now();
  const int64_t nanos = system_clock().now_unix_nanos();
  // std::time reads the coarse clock, which trails the precise one by up to a tick, so
  // near a second boundary it can still name the second before.
  const int64_t after = static_cast<int64_t>(std::time(nullptr)) + 1;
  EXPECT_GE(now.unix, before);
  EXPECT_LE(now.unix, after);
  EXPECT_GE(nanos / 1'000'000'000, before);
  EXPECT_LE(nanos / 1'000'000'000, after);
  const time_t t = static_cast<time_t>(now.unix);
  tm local{};
  ASSERT_NE(localtime_r(&t, &local), nullptr);
  EXPECT_EQ(now.offset_min, local.tm_gmtoff / 60);
}

TEST(Clock, FixedClockStandsStillUntilMoved) {
  FixedClock clock(DateTime{1735830240, 60}, 250'000'000);
  EXPECT_EQ(clock.now(), (DateTime{1735830240, 60}));
  EXPECT_EQ(clock.now_unix_nanos(), 1735830240'250'000'000);
  clock.advance(-3600);
  EXPECT_EQ(clock.now(), (DateTime{1735826640, 60}));
  EXPECT_EQ(clock.now_unix_nanos(), 1735826640'250'000'000);
  clock.set(DateTime{-2, 0}, 500'000'000);
  EXPECT_EQ(clock.now_unix_nanos(), -1'500'000'000);
  clock.advance(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(clock.now().unix, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(clock.now_unix_nanos(), std::numeric_limits<int64_t>::min());
}

TEST(Clock, StoreTimesAreClampedToTheRecordRange) {
  struct Case {
    DateTime now;
    uint32_t nanos;
    int64_t seconds;
    uint64_t since_epoch;
  };
  const Case cases[] = {
      {{1735830240, 60}, 7, 1735830240, 1735830240'000'000'007},
      {{-1, 0}, 999'999'999, 0, 0},  // 0.000000001 s before the epoch
      {{0, 0}, 0, 0, 0},
      {{kMaxUnixYear9999 + 1, 0},
       0,
       kMaxUnixYear9999,
       static_cast<uint64_t>(std::numeric_limits<int64_t>::max())},
  };
  for (const auto& c : cases) {
    const FixedClock clock(c.now, c.nanos);
    EXPECT_EQ(now_unix_seconds_1970_to_9999(clock), c.seconds) << c.now.unix;
    EXPECT_EQ(unix_nanos_since_epoch(clock), c.since_epoch) << c.now.unix;
  }
}

}  // namespace
}  // namespace qm::base
