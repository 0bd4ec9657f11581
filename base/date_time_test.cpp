#include "base/date_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/python.h"

namespace qm::base {
namespace {

constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();

TEST(DateTime, DaysInMonthAndLeapYears) {
  struct Case {
    int64_t year;
    uint8_t month, days;
  };
  const std::vector<Case> cases = {{2000, 2, 29}, {1900, 2, 28}, {2024, 2, 29},  {2023, 2, 28},
                                   {0, 2, 29},    {-4, 2, 29},   {-100, 2, 28},  {-400, 2, 29},
                                   {2025, 1, 31}, {2025, 4, 30}, {2025, 12, 31}, {2025, 0, 0},
                                   {2025, 13, 0}, {2025, 255, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.year << "-" << int{c.month};
  }
}

TEST(DateTime, DaysFromCivilKnownDaysAndRefusals) {
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
  EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
  EXPECT_EQ(days_from_civil(1969, 12, 31), -1);
  EXPECT_EQ(days_from_civil(0, 3, 1), -719468);
  EXPECT_EQ(days_from_civil(CivilDate{2025, 1, 2}), 20090);
  EXPECT_EQ(days_from_civil(2023, 2, 29), std::nullopt);
  EXPECT_EQ(days_from_civil(2025, 2, 30), std::nullopt);
  EXPECT_EQ(days_from_civil(2025, 1, 0), std::nullopt);
  EXPECT_EQ(days_from_civil(2025, 13, 1), std::nullopt);
  EXPECT_TRUE(days_from_civil(kMaxCivilYear, 12, 31).has_value());
  EXPECT_TRUE(days_from_civil(-kMaxCivilYear, 1, 1).has_value());
  EXPECT_EQ(days_from_civil(kMaxCivilYear + 1, 1, 1), std::nullopt);
  EXPECT_EQ(days_from_civil(-kMaxCivilYear - 1, 12, 31), std::nullopt);
}

// Every day from year -800 to 10400 maps to the next day number and back.
TEST(DateTime, CivilDaysRoundTripDayByDay) {
  int64_t expected = *days_from_civil(-800, 1, 1);
  for (int64_t year = -800; year <= 10400; ++year) {
    for (uint8_t month = 1; month <= 12; ++month) {
      for (uint8_t day = 1; day <= days_in_month(year, month); ++day) {
        const auto n = days_from_civil(year, month, day);
        ASSERT_EQ(n, expected) << year << "-" << int{month} << "-" << int{day};
        ASSERT_EQ(civil_from_days(expected), (CivilDate{year, month, day}));
        ++expected;
      }
    }
  }
}

TEST(DateTime, CivilFromDaysClampsHugeDayNumbers) {
  EXPECT_EQ(civil_from_days(int64_t{1} << 60), civil_from_days(kMaxDayNumber));
  EXPECT_EQ(civil_from_days(kI64Max), civil_from_days(kMaxDayNumber));
  EXPECT_EQ(civil_from_days(kI64Min), civil_from_days(-kMaxDayNumber));
  // 2^50 days lie beyond the years that days_from_civil accepts; the date is still exact:
  // 1970 plus 2^50 Gregorian days, and a day after the day before it.
  const CivilDate far = civil_from_days(kMaxDayNumber);
  EXPECT_EQ(far.year, 3082609246082);  // 1970 + 2^50 / 365.2425, rounded down
  const CivilDate before = civil_from_days(kMaxDayNumber - 1);
  EXPECT_TRUE(before.day + 1 == far.day || far.day == 1);
}

TEST(DateTime, CivilFromUnixUsesTheDisplayOffset) {
  const CivilTime epoch = civil_from_unix(DateTime{0, 0}, 0);
  EXPECT_EQ(epoch, (CivilTime{1970, 0, 1, 1, 0, 0, 0, 4}));
  // The stored offset is ignored; the display offset counts.
  const CivilTime west = civil_from_unix(DateTime{0, 120}, -60);
  EXPECT_EQ(west, (CivilTime{1969, -1, 12, 31, 23, 0, 0, 3}));
  // One second before the epoch is on day -1, not day 0.
  const CivilTime before = civil_from_unix(DateTime{-1, 0}, 0);
  EXPECT_EQ(before.day_number, -1);
  EXPECT_EQ(before.second, 59);
  EXPECT_EQ(before.weekday, 3);
  // The local time of a DateTime uses its own offset.
  EXPECT_EQ(local_civil_time(DateTime{1735830240, 60}).hour, 16);  // 2025-01-02 15:04Z
}

TEST(DateTime, ExtremeInstantsSaturate) {
  EXPECT_EQ(local_seconds(kI64Max, 600), kI64Max);
  EXPECT_EQ(local_seconds(kI64Min, -600), kI64Min);
  EXPECT_EQ(local_seconds(kI64Max, -1), kI64Max - 60);
  EXPECT_EQ(civil_from_unix(DateTime{kI64Max, 0}, 600), civil_from_unix(DateTime{kI64Max, 0}, 0));
  const CivilTime low = civil_from_unix(DateTime{kI64Min, 0}, -600);
  EXPECT_EQ(low.day_number, local_day_number(kI64Min, 0));
  EXPECT_LT(low.year, 0);
  EXPECT_EQ(add_seconds(DateTime{kI64Max - 5, 30}, 100), (DateTime{kI64Max, 30}));
  EXPECT_EQ(add_days(DateTime{0, 0}, kI64Min / 2), (DateTime{kI64Min, 0}));
  EXPECT_EQ(add_days(DateTime{10, -300}, 2), (DateTime{10 + 2 * 86400, -300}));
}

TEST(DateTime, DatetimeToCivilCountsWeekdaysFromMondayAndClampsTheYear) {
  struct Case {
    int64_t unix;
    int32_t offset;
    CivilDateTime civil;
  };
  const Case cases[] = {
      {0, 0, {1970, 1, 1, 0, 0, 0, 3}},                    // a Thursday
      {-1, 0, {1969, 12, 31, 23, 59, 59, 2}},              // a Wednesday
      {1704067200, 0, {2024, 1, 1, 0, 0, 0, 0}},           // a Monday
      {1704067200 - 1, 0, {2023, 12, 31, 23, 59, 59, 6}},  // a Sunday
      {1704067200, -60, {2023, 12, 31, 23, 0, 0, 6}},
      {0, 99999, {1970, 3, 11, 10, 39, 0, 2}},  // the offset is not limited
      {kI64Max, 0, {INT32_MAX, 0, 0, 0, 0, 0, 0}},
      {kI64Min, 0, {INT32_MIN, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const CivilDateTime got = datetime_to_civil(c.unix, c.offset);
    EXPECT_EQ(got.year, c.civil.year) << c.unix;
    if (c.civil.month == 0) continue;  // beyond the 32-bit years only the year is checked
    EXPECT_EQ(got, c.civil) << c.unix;
  }
}

TEST(DateTime, UnixFromCivilValidatesAndChecksOverflow) {
  EXPECT_EQ(unix_from_civil(1970, 1, 1, 0, 0, 0, 0), (DateTime{0, 0}));
  EXPECT_EQ(unix_from_civil(2025, 1, 2, 16, 4, 0, 60), (DateTime{1735830240, 60}));
  EXPECT_EQ(unix_from_civil(CivilDateTime{1969, 12, 31, 23, 0, 0}, -60), (DateTime{0, -60}));
  EXPECT_EQ(unix_from_civil(2025, 2, 30, 0, 0, 0, 0), std::nullopt);
  EXPECT_EQ(unix_from_civil(2025, 1, 0, 0, 0, 0, 0), std::nullopt);
  EXPECT_EQ(unix_from_civil(2025, 13, 1, 0, 0, 0, 0), std::nullopt);
  EXPECT_EQ(unix_from_civil(2025, 1, 1, 24, 0, 0, 0), std::nullopt);
  EXPECT_EQ(unix_from_civil(2025, 1, 1, 0, 60, 0, 0), std::nullopt);
  EXPECT_EQ(unix_from_civil(2016, 12, 31, 23, 59, 60, 0), std::nullopt);
  EXPECT_TRUE(unix_from_civil(0, 1, 1, 0, 0, 0, 0).has_value());
  EXPECT_TRUE(unix_from_civil(-5000, 6, 15, 12, 0, 0, 0).has_value());
  // Year 2^40 is a valid date, but its seconds do not fit in int64.
  EXPECT_EQ(unix_from_civil(kMaxCivilYear, 1, 1, 0, 0, 0, 0), std::nullopt);
  EXPECT_EQ(unix_from_civil(-kMaxCivilYear, 1, 1, 0, 0, 0, 0), std::nullopt);
  // The largest representable local time, then one offset minute too many.
  const CivilTime top = civil_from_unix(DateTime{kI64Max, 0}, 0);
  const auto back =
      unix_from_civil(top.year, top.month, top.day, top.hour, top.minute, top.second, 0);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->unix, kI64Max);
  EXPECT_EQ(unix_from_civil(top.year, top.month, top.day, top.hour, top.minute, top.second, -1),
            std::nullopt);
}

TEST(DateTime, ClampsToTheFourDigitYears) {
  EXPECT_EQ(clamp_unix_1970_to_9999(-1), 0);
  EXPECT_EQ(clamp_unix_1970_to_9999(1234), 1234);
  EXPECT_EQ(clamp_unix_1970_to_9999(kI64Max), kMaxUnixYear9999);
  EXPECT_EQ(civil_from_unix(DateTime{kMaxUnixYear9999, 0}, 0),
            (CivilTime{9999, *days_from_civil(9999, 12, 31), 12, 31, 23, 59, 59, 5}));
}

// Instants over years 1 to 9999 with assorted offsets, against Python's datetime.
TEST(DateTime, CivilFieldsMatchPythonDatetime) {
  if (!testing::python_ready()) GTEST_SKIP() << "/usr/bin/python3 missing";
  const int64_t lo = unix_from_civil(1, 1, 2, 0, 0, 0, 0)->unix;  // room for negative offsets
  const int64_t hi = unix_from_civil(9999, 12, 30, 0, 0, 0, 0)->unix;
  std::mt19937_64 rng(42);
  std::vector<std::pair<int64_t, int32_t>> samples = {
      {0, 0},
      {-1, 0},
      {-86400, 0},
      {-86401, 0},
      {951782400, 0},
      {0, -60},
      {0, 840},
      {-62135596800 + 86400, -720},
      {253402214400 - 86400, 840},
      {68256000, 330},
  };
  const int32_t offsets[] = {0, 60, -60, 330, -210, 840, -720, 545, -1439, 1439};
  for (int i = 0; i < 4000; ++i) {
    const int64_t unix = lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo));
    samples.push_back({unix, offsets[rng() % std::size(offsets)]});
  }
  std::string script =
      "import datetime\n"
      "base = datetime.datetime(1970, 1, 1)\n"
      "samples = [\n";
  for (const auto& [unix, off] : samples) {
    script += "(" + std::to_string(unix) + "," + std::to_string(off) + "),\n";
  }
  script +=
      "]\n"
      "for unix, off in samples:\n"
      "    t = base + datetime.timedelta(seconds=unix + off * 60)\n"
      "    days = (t.date() - base.date()).days\n"
      "    print(t.year, t.month, t.day, t.hour, t.minute, t.second, t.isoweekday() % 7, days)\n";
  const auto out = testing::run_python(script);
  ASSERT_TRUE(out.has_value());
  std::istringstream lines(*out);
  for (const auto& [unix, off] : samples) {
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, weekday = 0, days = 0;
    ASSERT_TRUE(lines >> year >> month >> day >> hour >> minute >> second >> weekday >> days);
    const CivilTime t = civil_from_unix(DateTime{unix, 0}, off);
    const CivilTime expected{year,
                             days,
                             static_cast<uint8_t>(month),
                             static_cast<uint8_t>(day),
                             static_cast<uint8_t>(hour),
                             static_cast<uint8_t>(minute),
                             static_cast<uint8_t>(second),
                             static_cast<uint8_t>(weekday)};
    ASSERT_EQ(t, expected) << unix << " at " << off;
    ASSERT_EQ(unix_from_civil(t.year, t.month, t.day, t.hour, t.minute, t.second, off),
              (DateTime{unix, off}));
  }
}

}  // namespace
}  // namespace qm::base
