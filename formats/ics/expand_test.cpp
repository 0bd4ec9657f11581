#include <gtest/gtest.h>

#include "base/date_time.h"
#include "formats/ics/expand.h"
#include "formats/testing/civil_times.h"

namespace qm::formats {
namespace {

using testing::utc;

int64_t identity(int64_t wall) {
  return wall;
}

std::vector<int64_t> walls(const std::string& rule_text, int64_t start, int64_t from, int64_t to,
                           size_t max = 1000, ExcludedCheck excluded = nullptr,
                           int64_t duration = 0) {
  const auto rule = parse_rrule(rule_text);
  EXPECT_TRUE(rule) << rule_text;
  std::vector<int64_t> out;
  for (const auto& [wall, instant] :
       expand_rrule(*rule, start, duration, identity, excluded, from, to, max, 200000)) {
    (void)instant;
    out.push_back(wall);
  }
  return out;
}

using Walls = std::vector<int64_t>;
const int64_t kFar = utc(2100, 1, 1);

TEST(Expand, StartIsAlwaysFirst) {
  EXPECT_EQ(walls("FREQ=WEEKLY;BYDAY=MO,WE,FR", utc(2024, 1, 3, 9), 0, kFar, 3),
            (Walls{utc(2024, 1, 3, 9), utc(2024, 1, 5, 9), utc(2024, 1, 8, 9)}));
  EXPECT_EQ(walls("FREQ=WEEKLY;BYDAY=MO", utc(2024, 1, 2, 9), 0, kFar, 3),
            (Walls{utc(2024, 1, 2, 9), utc(2024, 1, 8, 9), utc(2024, 1, 15, 9)}));
}

TEST(Expand, MonthAndYearEdges) {
  EXPECT_EQ(walls("FREQ=MONTHLY", utc(2024, 1, 31), 0, kFar, 3),
            (Walls{utc(2024, 1, 31), utc(2024, 3, 31), utc(2024, 5, 31)}));
  EXPECT_EQ(walls("FREQ=MONTHLY;BYMONTHDAY=-1", utc(2024, 1, 31), 0, kFar, 3),
            (Walls{utc(2024, 1, 31), utc(2024, 2, 29), utc(2024, 3, 31)}));
  EXPECT_EQ(walls("FREQ=YEARLY", utc(2024, 2, 29), 0, kFar, 2),
            (Walls{utc(2024, 2, 29), utc(2028, 2, 29)}));
  EXPECT_EQ(walls("FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", utc(2024, 8, 30), 0, kFar, 3),
            (Walls{utc(2024, 8, 30), utc(2024, 9, 30), utc(2024, 10, 31)}));
  EXPECT_EQ(walls("FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13", utc(2024, 9, 13), 0, kFar, 3),
            (Walls{utc(2024, 9, 13), utc(2024, 12, 13), utc(2025, 6, 13)}));
  EXPECT_EQ(walls("FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO", utc(2024, 1, 1), 0, kFar, 3),
            (Walls{utc(2024, 1, 1), utc(2024, 12, 30), utc(2025, 12, 29)}));
  EXPECT_EQ(walls("FREQ=YEARLY;BYWEEKNO=-1;BYDAY=MO", utc(2020, 12, 28), 0, kFar, 2),
            (Walls{utc(2020, 12, 28), utc(2021, 12, 27)}));
}

TEST(Expand, CountUntilAndExclusions) {
  EXPECT_EQ(walls("FREQ=DAILY;COUNT=5", utc(2025, 1, 1, 9), 0, kFar).size(), 5u);
  const ExcludedCheck second = [](int64_t, int64_t instant) {
    return instant == utc(2025, 1, 2, 9);
  };
  EXPECT_EQ(walls("FREQ=DAILY;COUNT=5", utc(2025, 1, 1, 9), 0, kFar, 1000, second).size(), 4u);
  EXPECT_TRUE(walls("FREQ=DAILY;COUNT=0", utc(2025, 1, 1, 9), 0, kFar).empty());
  EXPECT_EQ(walls("FREQ=DAILY;COUNT=1", utc(2025, 1, 1, 9), 0, kFar), Walls{utc(2025, 1, 1, 9)});
  const Walls until = walls("FREQ=DAILY;UNTIL=20250110", utc(2025, 1, 1, 9), 0, kFar);
  ASSERT_EQ(until.size(), 10u);
  EXPECT_EQ(until.back(), utc(2025, 1, 10, 9));
  EXPECT_TRUE(walls("FREQ=DAILY;UNTIL=20241231", utc(2025, 1, 1, 9), 0, kFar).empty());
}

TEST(Expand, WindowEdges) {
  const int64_t start = utc(2025, 1, 1, 9);
  // Occurrences of one hour: one ending exactly at the window start is left out.
  EXPECT_EQ(walls("FREQ=DAILY", start, utc(2025, 1, 2, 10), utc(2025, 1, 4, 9), 100, nullptr, 3600),
            (Walls{utc(2025, 1, 3, 9)}));
  EXPECT_EQ(walls("FREQ=DAILY", start, utc(2025, 1, 2, 9), utc(2025, 1, 3, 9)),
            Walls{utc(2025, 1, 2, 9)});
  // A far window does not walk the series, and a counted series still counts from its start.
  EXPECT_EQ(walls("FREQ=DAILY", utc(2000, 1, 1, 9), utc(2030, 6, 1), utc(2030, 6, 3)),
            (Walls{utc(2030, 6, 1, 9), utc(2030, 6, 2, 9)}));
  EXPECT_TRUE(
      walls("FREQ=DAILY;COUNT=10", utc(2000, 1, 1, 9), utc(2030, 6, 1), utc(2030, 6, 3)).empty());
}

TEST(Expand, PathologicalRulesStopAtTheirCaps) {
  // BYMONTHDAY=31 with BYMONTH=2 never matches: the period cap ends the walk.
  const auto rule = parse_rrule("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=31");
  ASSERT_TRUE(rule);
  const auto result = expand_rrule(*rule, utc(2024, 1, 1), 0, identity, nullptr, 0, kFar, 10, 2000);
  EXPECT_EQ(result.size(), 1u);  // only the start
  EXPECT_FALSE(next_occurrence(*rule, base::local_day_number(utc(2024, 1, 1), 0)));
  const auto daily = parse_rrule("FREQ=DAILY;INTERVAL=10000");
  EXPECT_EQ(
      expand_rrule(*daily, utc(2024, 1, 1), 0, identity, nullptr, 0, INT64_MAX, 100000, 200000)
          .size(),
      292u);  // stops at the year 9999
}

TEST(Expand, AppointmentOccurrences) {
  model::Appointment a;
  a.start = {utc(2025, 3, 1, 9), 60};
  a.end = {utc(2025, 3, 1, 10), 60};
  const auto offset = [](int64_t) { return 60; };
  const auto conv = [](int64_t wall) { return wall - 3600; };
  const int64_t series = a.start.unix + 3600;
  // Without a rule, an overlap by its end only still returns the item once.
  auto single = appointment_occurrences(a, series, 3600, conv, offset, utc(2025, 3, 1, 9, 30),
                                        utc(2025, 3, 2), 10);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].start, a.start);

  a.recurrence = model::Recurrence{"FREQ=DAILY;COUNT=3", {{utc(2025, 3, 2, 9), 60}}};
  auto series_list = appointment_occurrences(a, series, 3600, conv, offset, 0, kFar, 10);
  ASSERT_EQ(series_list.size(), 2u);
  EXPECT_EQ(series_list[1].start, (base::DateTime{utc(2025, 3, 3, 9), 60}));

  // All-day: an excluded date stored at another time of the same local day still counts.
  a.all_day = true;
  a.start = {utc(2025, 3, 1) - 3600, 60};
  a.end = {utc(2025, 3, 2) - 3600, 60};
  a.recurrence = model::Recurrence{"FREQ=DAILY;COUNT=3", {{utc(2025, 3, 2, 15), 60}}};
  auto all_day = appointment_occurrences(a, utc(2025, 3, 1), 86400, conv, offset, 0, kFar, 10);
  EXPECT_EQ(all_day.size(), 2u);

  a.recurrence = model::Recurrence{"FREQ=HOURLY", {}};
  EXPECT_EQ(appointment_occurrences(a, utc(2025, 3, 1), 86400, conv, offset, 0, kFar, 10).size(),
            1u);
}

}  // namespace
}  // namespace qm::formats
