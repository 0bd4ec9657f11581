#include <gtest/gtest.h>

#include "base/date_time.h"
#include "formats/ics/vtimezone.h"
#include "formats/testing/civil_times.h"

namespace qm::formats {
namespace {

using testing::utc;

Component first(const std::string& text) {
  return parse_components(text).at(0);
}

const char kUsEastern[] =
    "BEGIN:VTIMEZONE\r\nTZID:Custom Eastern\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:20070311T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nDTSTART:20071104T020000\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

TEST(Vtimezone, Reading) {
  const auto fixed =
      parse_vtimezone(first("BEGIN:VTIMEZONE\nTZID:India\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
                            "TZOFFSETFROM:+0530\nTZOFFSETTO:+0530\nEND:STANDARD\nEND:VTIMEZONE\n"));
  ASSERT_TRUE(fixed);
  EXPECT_EQ(local_offset(*fixed, utc(1950, 1, 1)), 330);
  EXPECT_EQ(local_offset(*fixed, utc(2024, 7, 1)), 330);

  const auto named_offset = parse_vtimezone(
      first("BEGIN:VTIMEZONE\nTZID:UTC+02:00\nBEGIN:STANDARD\nTZOFFSETFROM:+0100\nEND:STANDARD\n"
            "END:VTIMEZONE\n"));
  ASSERT_TRUE(named_offset);
  EXPECT_EQ(local_offset(*named_offset, 0), 120);
  EXPECT_FALSE(parse_vtimezone(
      first("BEGIN:VTIMEZONE\nTZID:Somewhere\nBEGIN:STANDARD\nEND:STANDARD\nEND:VTIMEZONE\n")));
  EXPECT_FALSE(parse_vtimezone(first(
      "BEGIN:VTIMEZONE\nTZID: \nBEGIN:STANDARD\nTZOFFSETTO:+0100\nEND:STANDARD\nEND:VTIMEZONE\n")));

  const auto daylight_only = parse_vtimezone(
      first("BEGIN:VTIMEZONE\nTZID:X\nBEGIN:DAYLIGHT\nDTSTART:20000101T000000\nTZOFFSETFROM:bad\n"
            "TZOFFSETTO:+0200\nRDATE:20010101T000000/"
            "PT1H,20020101T000000\nEND:DAYLIGHT\nEND:VTIMEZONE\n"));
  ASSERT_TRUE(daylight_only);
  ASSERT_EQ(daylight_only->observances.size(), 1u);
  EXPECT_EQ(daylight_only->observances[0].offset_from, 120);
  EXPECT_EQ(daylight_only->observances[0].rdates, std::vector<int64_t>{utc(2002, 1, 1)});

  std::string many = "BEGIN:VTIMEZONE\nTZID:Many\nBEGIN:X-OTHER\nEND:X-OTHER\n";
  for (int i = 0; i < 70; ++i) {
    many += "BEGIN:STANDARD\nDTSTART:19700101T000000\nTZOFFSETTO:+0100\nEND:STANDARD\n";
  }
  EXPECT_EQ(parse_vtimezone(first(many + "END:VTIMEZONE\n"))->observances.size(), 63u);
}

TEST(Vtimezone, WritingAndReadingBack) {
  const Component fixed = fixed_offset_vtimezone(-480);
  std::string text;
  write_component(fixed, text);
  EXPECT_EQ(text,
            "BEGIN:VTIMEZONE\r\nTZID:UTC-08:00\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
            "TZOFFSETFROM:-0800\r\nTZOFFSETTO:-0800\r\nTZNAME:UTC-08:00\r\nEND:STANDARD\r\n"
            "END:VTIMEZONE\r\n");
  EXPECT_EQ(fixed_offset_tzid(330), "UTC+05:30");
  EXPECT_EQ(fixed_offset_tzid(0), "UTC+00:00");

  // A zone of the database writes its history and its rule, and reads back the same.
  for (const char* name : {"Europe/Berlin", "America/New_York", "Asia/Jerusalem",
                           "Australia/Adelaide", "Asia/Tokyo", "Asia/Kolkata"}) {
    const auto zone = zone_from_tzid(name);
    ASSERT_TRUE(zone);
    text.clear();
    write_component(write_vtimezone(*zone), text);
    const auto back = parse_vtimezone(parse_components(text).at(0));
    ASSERT_TRUE(back) << name;
    OffsetCache a, b;
    for (int64_t t = utc(1975, 1, 1); t < utc(2060, 1, 1); t += 86400 * 5 + 3571) {
      ASSERT_EQ(local_offset_cached(*back, t, b), local_offset_cached(*zone, t, a))
          << name << " " << t;
    }
  }
}

TEST(Vtimezone, MatchingTheBuiltinTable) {
  const auto custom = parse_vtimezone(first(kUsEastern));
  ASSERT_TRUE(custom);
  EXPECT_EQ(matching_builtin_zone_name(*custom, 2024), "America/New_York");
  EXPECT_FALSE(matching_builtin_zone_name(*zone_from_tzid("Asia/Tokyo"), 2024));
  // A zone outside the table is found among the system's zones by its offsets.
  auto israel = *zone_from_tzid("Asia/Jerusalem");
  std::string text;
  write_component(write_vtimezone(israel), text);
  text.replace(text.find("TZID:Asia/Jerusalem"), 19, "TZID:Israel (custom)");
  const auto read = parse_vtimezone(parse_components(text).at(0));
  ASSERT_TRUE(read);
  EXPECT_FALSE(matching_builtin_zone_name(*read, 2024));
  EXPECT_EQ(matching_system_zone_name(*read, 2024), "Asia/Jerusalem");
  // Old United States rules match New York in the years they held.
  const auto old_rules = parse_vtimezone(
      first("BEGIN:VTIMEZONE\nTZID:Old Eastern\nBEGIN:DAYLIGHT\nDTSTART:19870405T020000\n"
            "TZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nRRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU\n"
            "END:DAYLIGHT\nBEGIN:STANDARD\nDTSTART:19671029T020000\nTZOFFSETFROM:-0400\n"
            "TZOFFSETTO:-0500\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\nEND:STANDARD\n"
            "END:VTIMEZONE\n"));
  ASSERT_TRUE(old_rules);
  EXPECT_EQ(matching_builtin_zone_name(*old_rules, 2004), "America/New_York");
  EXPECT_FALSE(matching_builtin_zone_name(*old_rules, 2010));
}

}  // namespace
}  // namespace qm::formats
