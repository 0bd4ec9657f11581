#include "engine/views/time_zones.h"

#include <gtest/gtest.h>

#include "base/date_time.h"

namespace qm::engine {
namespace {

int64_t utc(int year, int month, int day, int hour = 0) {
  return base::unix_from_civil(year, static_cast<uint8_t>(month), static_cast<uint8_t>(day),
                               static_cast<uint8_t>(hour), 0, 0, 0)
      ->unix;
}

TEST(TimeZones, NamesAndLabels) {
  EXPECT_TRUE(is_valid_time_zone("  Europe/Paris  "));
  EXPECT_FALSE(is_valid_time_zone("Europe/ Paris"));
  EXPECT_FALSE(is_valid_time_zone(""));
  EXPECT_FALSE(is_valid_time_zone(std::string(65, 'A')));
  EXPECT_FALSE(is_valid_time_zone("Mars/Olympus"));
  const int64_t january = utc(2025, 1, 15);
  EXPECT_EQ(time_zone_label("America/New_York", january), "(UTC-05:00) America/New York");
  EXPECT_EQ(time_zone_label("Asia/Kolkata", january), "(UTC+05:30) Asia/Kolkata");
  EXPECT_EQ(time_zone_label(" No_Such/Zone ", january), "(UTC+00:00) No Such/Zone");
  EXPECT_EQ(zone_offset_at("Europe/Berlin", utc(2025, 7, 1)), 120);
  EXPECT_EQ(canonical_time_zone_name("europe/berlin"), "Europe/Berlin");
  EXPECT_EQ(canonical_time_zone_name(" UTC "), "UTC");
  EXPECT_FALSE(canonical_time_zone_name("Mars/Olympus"));
  EXPECT_EQ(common_time_zone_names().size(), 62u);
}

model::Appointment appointment(int64_t start, int64_t end, std::optional<std::string> rrule) {
  model::Appointment a;
  a.start = base::DateTime{start, 0};
  a.end = base::DateTime{end, 0};
  if (rrule) a.recurrence = model::Recurrence{*rrule, {}};
  return a;
}

formats::ZoneRules zone(std::string_view name) {
  return parse_time_zone(name).value();
}

TEST(ExpandOccurrences, SingleAppointmentsAndTheWindow) {
  const int64_t from = utc(2025, 1, 15);
  EXPECT_TRUE(expand_occurrences(appointment(from - 3600, from, std::nullopt), zone("UTC"), from,
                                 from + 86400, 10)
                  .empty());
  EXPECT_EQ(
      expand_occurrences(appointment(from, from, std::nullopt), zone("UTC"), from, from + 86400, 10)
          .size(),
      1u);
  EXPECT_EQ(
      expand_occurrences(appointment(from, from, "not a rule"), zone("UTC"), from, from + 86400, 10)
          .size(),
      1u);
}

TEST(ExpandOccurrences, DailyKeepsLocalTimeAcrossDaylightSaving) {
  // 10:00 in Berlin, before and after the change of 30 March 2025.
  const int64_t start = utc(2025, 3, 28, 9);
  model::Appointment a = appointment(start, start + 1800, "FREQ=DAILY;COUNT=4");
  a.recurrence->exdates = {base::DateTime{utc(2025, 3, 29, 9) + 1, 60}};  // a second off
  const auto list = expand_occurrences(a, zone("Europe/Berlin"), start, start + 10 * 86400, 50);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].start, (base::DateTime{utc(2025, 3, 28, 9), 60}));
  EXPECT_EQ(list[3].start, (base::DateTime{utc(2025, 3, 31, 8), 120}));
  EXPECT_EQ(list[3].end.unix - list[3].start.unix, 1800);

  a.recurrence->exdates = {base::DateTime{utc(2025, 3, 29, 9), 0}};
  EXPECT_EQ(expand_occurrences(a, zone("Europe/Berlin"), start, start + 10 * 86400, 50).size(), 3u);
  a.end = base::DateTime{start - 100, 0};  // ends before it starts: no length
  EXPECT_EQ(expand_occurrences(a, zone("UTC"), start, start + 86400, 5)[0].end.unix, start);
}

TEST(ExpandOccurrences, StopsAtItsCaps) {
  const int64_t start = utc(2025, 1, 1);
  const int64_t far = utc(2100, 1, 1);
  struct Case {
    std::string rule;
    size_t max;
    size_t count;  // the series start always counts
  };
  for (const Case& c : {
           Case{"FREQ=SECONDLY", 50000, 1},  // not read: the appointment alone
           Case{"FREQ=DAILY;COUNT=4000000000", 20000, kMaxOccurrences},
           Case{"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", 100, 1},
           Case{"FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30", 100, 1},
           Case{"FREQ=DAILY", 7, 7},
       }) {
    const auto list =
        expand_occurrences(appointment(start, start + 60, c.rule), zone("UTC"), start, far, c.max);
    EXPECT_EQ(list.size(), c.count) << c.rule;
  }
}

}  // namespace
}  // namespace qm::engine
