#include <gtest/gtest.h>

#include "base/date_time.h"
#include "formats/ics/zone.h"
#include "formats/testing/civil_times.h"

namespace qm::formats {
namespace {

using testing::utc;

int32_t offset(std::string_view tzid, int64_t instant) {
  const auto zone = zone_from_tzid(tzid);
  EXPECT_TRUE(zone) << tzid;
  return zone ? local_offset(*zone, instant) : INT32_MIN;
}

TEST(Zones, BuiltinRowsAroundTheirChanges) {
  struct Case {
    const char* tzid;
    int64_t instant;
    int32_t offset;
  };
  const Case cases[] = {
      {"America/New_York", utc(2024, 7, 1, 12), -240},
      {"us/EASTERN", utc(2024, 1, 15, 12), -300},
      {"America/New_York", utc(2024, 3, 10, 7), -240},
      {"America/New_York", utc(2024, 3, 10, 7) - 1, -300},
      {"America/New_York", utc(2024, 11, 3, 6), -300},
      {"America/New_York", utc(2024, 11, 3, 6) - 1, -240},
      {"Europe/Paris", utc(2024, 3, 31, 1), 120},
      {"Europe/Paris", utc(2024, 3, 31, 1) - 1, 60},
      {"Europe/London", utc(2024, 3, 31, 1), 60},
      {"Europe/London", utc(2024, 3, 31, 1) - 1, 0},
      {"Australia/Sydney", utc(2024, 1, 15), 660},
      {"Australia/Sydney", utc(2024, 7, 15), 600},
      {"Pacific/Auckland", utc(2024, 1, 15), 780},
      {"Pacific/Auckland", utc(2024, 7, 15), 720},
      // Before the rule changes the table's rows were written for: the rules of the time.
      {"America/New_York", utc(2006, 3, 20, 12), -300},  // DST began on 2 April 2006
      {"America/New_York", utc(2006, 11, 2, 12), -300},  // and ended on 29 October
      {"Australia/Sydney", utc(2007, 10, 15), 600},      // began on 28 October 2007
      {"Australia/Adelaide", utc(2007, 10, 15), 570},    // began on 28 October 2007
      {"Pacific/Auckland", utc(2006, 10, 5), 780},       // began on 1 October 2006
      {"Pacific/Auckland", utc(2007, 3, 20), 720},       // ended on 18 March 2007
      {"Europe/Moscow", utc(2012, 1, 1), 240},
      {"America/Sao_Paulo", utc(2018, 1, 1), -120},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(offset(c.tzid, c.instant), c.offset) << c.tzid << " " << c.instant;
  }
}

TEST(Zones, WallClockTimesAtChanges) {
  CachedZone ny = new_cached_zone(*zone_from_tzid("America/New_York"));
  // 02:30 on 10 March 2024 does not exist: it reads as 03:30 EDT.
  EXPECT_EQ(offset_at_instant(ny, utc(2024, 3, 10, 2, 30)),
            std::pair(utc(2024, 3, 10, 7, 30), -240));
  // 01:30 on 3 November 2024 occurs twice: the earlier one.
  EXPECT_EQ(offset_at_instant(ny, utc(2024, 11, 3, 1, 30)),
            std::pair(utc(2024, 11, 3, 5, 30), -240));
  EXPECT_EQ(offset_at_instant(ny, utc(2024, 7, 1, 9)), std::pair(utc(2024, 7, 1, 13), -240));
}

TEST(Zones, FixedOffsetIdentifiers) {
  struct Case {
    const char* tzid;
    std::optional<int32_t> minutes;
  };
  const Case cases[] = {
      {"UTC", 0},
      {"Z", 0},
      {"GMT", 0},
      {"Etc/GMT", 0},
      {"zulu", 0},
      {"UTC+05:30", 330},
      {"GMT-0800", -480},
      {"UTC+5", 300},
      {"Etc/GMT+5", -300},
      {"Etc/GMT-14", 840},
      {"\"UTC+01:00\"", 60},
      {"(UTC+01:00) Amsterdam, Berlin", 60},
      {"UTC+15", {}},
      {"UTC+05:60", {}},
      {"UTC5", {}},
      {"EST", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed_offset_from_tzid(c.tzid), c.minutes) << c.tzid;
  // A fixed offset is not the London row.
  const auto utc_zone = zone_from_tzid("UTC");
  ASSERT_TRUE(utc_zone);
  EXPECT_EQ(local_offset(*utc_zone, utc(2024, 7, 1)), 0);
  EXPECT_FALSE(zone_from_tzid("EST"));
  EXPECT_FALSE(zone_from_tzid("Nowhere/Special"));
}

TEST(Zones, NamesResolveInAnySpelling) {
  for (const char* spelling :
       {"\"America/New_York\"", "  America/New_York ", "/America/New_York"}) {
    const auto zone = zone_from_tzid(spelling);
    ASSERT_TRUE(zone) << spelling;
    EXPECT_EQ(zone->tzid, spelling);
    EXPECT_EQ(local_offset(*zone, utc(2024, 7, 1)), -240);
  }
  EXPECT_EQ(builtin_zone_name("europe/berlin"), "Europe/Berlin");
  EXPECT_FALSE(builtin_zone_name("UTC"));
  EXPECT_FALSE(builtin_zone_name("Asia/Jerusalem"));
}

TEST(Zones, SystemZonesOutsideTheTable) {
  // A region the table lacks still resolves, with its own changes of offset.
  EXPECT_EQ(offset("Asia/Jerusalem", utc(2024, 7, 1)), 180);
  EXPECT_EQ(offset("Asia/Jerusalem", utc(2024, 1, 1)), 120);
  EXPECT_EQ(offset("America/Santiago", utc(2024, 1, 1)), -180);
  EXPECT_EQ(system_zone_name("/example.org/2019/Europe/Lisbon"), "Europe/Lisbon");
  EXPECT_EQ(system_zone_name("W. Europe Standard Time"), "Europe/Berlin");
  // Names that would leave the database folder are no names.
  for (const char* bad : {"../../etc/passwd", "Europe/../../../etc/passwd", "/etc/passwd",
                          "Europe//Paris", "Europe/Paris/"}) {
    EXPECT_FALSE(load_system_zone(bad)) << bad;
  }
}

TEST(Zones, ObservanceRulesWithoutTheDatabase) {
  // A zone given as observances (as a VTIMEZONE gives it): the latest onset wins.
  ZoneRules zone{"Custom", {}, nullptr};
  ZoneObservance daylight;
  daylight.rule = *parse_rrule("FREQ=YEARLY;BYMONTH=3;BYDAY=2SU");
  daylight.dtstart = utc(2007, 3, 11, 2);
  daylight.offset_from = -300;
  daylight.offset_to = -240;
  daylight.is_daylight = true;
  ZoneObservance standard = daylight;
  standard.rule = *parse_rrule("FREQ=YEARLY;BYMONTH=11;BYDAY=1SU");
  standard.dtstart = utc(2007, 11, 4, 2);
  standard.offset_from = -240;
  standard.offset_to = -300;
  standard.is_daylight = false;
  zone.observances = {daylight, standard};
  EXPECT_EQ(local_offset(zone, utc(2024, 3, 10, 7)), -240);
  EXPECT_EQ(local_offset(zone, utc(2024, 3, 10, 7) - 1), -300);
  EXPECT_EQ(local_offset(zone, utc(2024, 11, 3, 6) - 1), -240);
  EXPECT_EQ(local_offset(zone, utc(2000, 7, 1)), -300);  // before every dtstart: offset_from
  CachedZone cached = new_cached_zone(zone);
  EXPECT_EQ(offset_at_instant(cached, utc(2024, 3, 10, 2, 30)).first, utc(2024, 3, 10, 7, 30));

  // A counted rule and the cache trimming.
  zone.observances[0].rule->count = 3;
  OffsetCache cache;
  EXPECT_EQ(local_offset_cached(zone, utc(2008, 7, 1), cache), -240);
  EXPECT_EQ(local_offset_cached(zone, utc(2012, 7, 1), cache), -300);  // after the third onset
  cache.stored = kOffsetCacheLimit;
  trim_offset_cache(cache);
  EXPECT_EQ(cache.stored, 0u);
  EXPECT_TRUE(cache.full_onsets.empty());
}

}  // namespace
}  // namespace qm::formats
