#include <gtest/gtest.h>

#include "base/date_time.h"
#include "formats/ics/calendar_file.h"
#include "formats/ics/vtimezone.h"
#include "formats/testing/civil_times.h"

namespace qm::formats {
namespace {

using testing::utc;

// The events of a calendar text holding the given VEVENT bodies.
std::vector<ImportedEvent> read_events(const std::vector<std::string>& bodies,
                                       int32_t default_offset = 0, const std::string& zones = "") {
  std::string text = "BEGIN:VCALENDAR\r\n" + zones;
  for (const std::string& body : bodies) text += "BEGIN:VEVENT\r\n" + body + "END:VEVENT\r\n";
  text += "END:VCALENDAR\r\n";
  auto calendar = parse_icalendar(text, default_offset);
  EXPECT_TRUE(calendar);
  return calendar ? std::move(calendar->events) : std::vector<ImportedEvent>{};
}

model::Appointment one(const std::string& body, int32_t default_offset = 0,
                       const std::string& zones = "") {
  auto events = read_events({body}, default_offset, zones);
  EXPECT_EQ(events.size(), 1u) << body;
  return events.empty() ? model::Appointment{} : events[0].appointment;
}

TEST(EventRead, StartsAndEnds) {
  const auto all_day = one("DTSTART;VALUE=DATE:20240310\r\n", 60);
  EXPECT_TRUE(all_day.all_day);
  EXPECT_EQ(all_day.start, (base::DateTime{utc(2024, 3, 9, 23), 60}));
  EXPECT_EQ(all_day.end, (base::DateTime{utc(2024, 3, 10, 23), 60}));

  EXPECT_EQ(one("DTSTART:20240101T100000Z\r\nDURATION:PT2H\r\nDTEND:20240101T110000Z\r\n").end.unix,
            utc(2024, 1, 1, 11));
  EXPECT_EQ(one("DTSTART:20240101T100000Z\r\nDURATION:PT90M\r\n").end.unix,
            utc(2024, 1, 1, 11, 30));
  EXPECT_EQ(one("DTSTART:20240101T100000Z\r\nDURATION:bad\r\n").end.unix, utc(2024, 1, 1, 10));
  EXPECT_EQ(one("DTSTART:20240101T100000Z\r\nDTEND:20240101T090000Z\r\n").end.unix,
            utc(2024, 1, 1, 10));
  EXPECT_TRUE(
      read_events({"DTSTART:bad\r\nDTSTART:20240101T100000Z\r\n", "SUMMARY:none\r\n"}).empty());
  // A TZID that names nothing: floating at the default offset, no zone.
  const auto unknown = read_events({"DTSTART;TZID=Mars/Olympus:20240101T100000\r\n"}, -300);
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(unknown[0].appointment.start, (base::DateTime{utc(2024, 1, 1, 15), -300}));
  EXPECT_FALSE(unknown[0].start_tzid);
  EXPECT_FALSE(unknown[0].appointment.tz);
}

const char kCustomEastern[] =
    "BEGIN:VTIMEZONE\r\nTZID:Eastern (custom)\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:20070311T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nDTSTART:20071104T020000\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

TEST(EventRead, ZonesOfTheTextAndTheirNames) {
  const auto custom =
      one("DTSTART;TZID=\"eastern (CUSTOM)\":20240701T090000\r\n", 0, kCustomEastern);
  EXPECT_EQ(custom.start, (base::DateTime{utc(2024, 7, 1, 13), -240}));
  EXPECT_EQ(custom.tz, "America/New_York");
  EXPECT_EQ(one("DTSTART;TZID=US/Eastern:20240101T090000\r\n").tz, "US/Eastern");
  EXPECT_FALSE(one("DTSTART;TZID=\"UTC+02:00\":20240101T090000\r\n").tz);
}

TEST(EventRead, RecurringEventsOutsideTheTableKeepTheirZone) {
  // An IANA zone the table lacks, without a VTIMEZONE.
  const auto jerusalem =
      one("DTSTART;TZID=Asia/Jerusalem:20240101T090000\r\nRRULE:FREQ=WEEKLY\r\n");
  EXPECT_EQ(jerusalem.tz, "Asia/Jerusalem");
  EXPECT_EQ(jerusalem.start, (base::DateTime{utc(2024, 1, 1, 7), 120}));
  // The same zone under a Windows name with its VTIMEZONE.
  auto israel = *zone_from_tzid("Asia/Jerusalem");
  std::string zone_text;
  israel.tzid = "Israel Standard Time";
  write_component(write_vtimezone(israel), zone_text);
  const auto windows = one(
      "DTSTART;TZID=Israel Standard Time:20240101T090000\r\nRRULE:FREQ=WEEKLY\r\n", 0, zone_text);
  EXPECT_EQ(windows.tz, "Asia/Jerusalem");
  // A custom VTIMEZONE of a zone the table lacks is matched among the system's zones.
  israel.tzid = "My Office";
  zone_text.clear();
  write_component(write_vtimezone(israel), zone_text);
  EXPECT_EQ(one("DTSTART;TZID=My Office:20240101T090000\r\nRRULE:FREQ=WEEKLY\r\n", 0, zone_text).tz,
            "Asia/Jerusalem");
}

TEST(EventRead, ManyTimeZonesReadAsFewDo) {
  // Seventeen distinct TZIDs, more than the zone cache of one text holds, in turn: every
  // event still resolves its own zone.
  const char* const names[] = {"America/New_York", "Europe/Berlin",  "Asia/Tokyo",
                               "Australia/Sydney", "Asia/Jerusalem", "UTC+05:30"};
  std::vector<std::string> bodies;
  for (int i = 0; i < 1200; ++i) {
    const std::string name = names[i % 6];
    const std::string tzid = i % 6 == 5 ? "UTC+" + std::to_string(i % 12) : name;
    bodies.push_back("DTSTART;TZID=\"" + tzid + "\":20240701T120000\r\n");
  }
  const auto events = read_events(bodies);
  ASSERT_EQ(events.size(), bodies.size());
  for (size_t i = 0; i < events.size(); ++i) {
    const std::string tzid = i % 6 == 5 ? "UTC+" + std::to_string(i % 12) : names[i % 6];
    const auto zone = zone_from_tzid(tzid);
    ASSERT_TRUE(zone) << tzid;
    const int32_t offset = local_offset(*zone, events[i].appointment.start.unix);
    EXPECT_EQ(events[i].appointment.start.offset_min, offset) << tzid;
    EXPECT_EQ(events[i].appointment.start.unix + int64_t{offset} * 60, utc(2024, 7, 1, 12)) << tzid;
  }
}

TEST(EventRead, AlarmsAndShowAs) {
  struct Case {
    std::string alarm;
    std::optional<uint32_t> minutes;
  };
  const Case cases[] = {
      {"TRIGGER:-PT15M", 15},
      {"TRIGGER:-PT90S", 1},
      {"TRIGGER:PT5M", 0},
      {"TRIGGER:-P400D", 525600},
      {"TRIGGER;RELATED=END:-PT15M", 0},
      {"TRIGGER;VALUE=DATE-TIME:20240101T080000Z", 120},
      {"TRIGGER:nonsense", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(one("DTSTART:20240101T100000Z\r\nDTEND:20240101T110000Z\r\nBEGIN:VALARM\r\n" +
                  c.alarm + "\r\nEND:VALARM\r\n")
                  .reminder_min,
              c.minutes)
        << c.alarm;
  }
  EXPECT_FALSE(one("DTSTART:20240101T100000Z\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\n"
                   "BEGIN:VALARM\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n")
                   .reminder_min);

  struct ShowCase {
    std::string props;
    model::ShowAs show_as;
  };
  const ShowCase shows[] = {
      {"X-MICROSOFT-CDO-BUSYSTATUS:oof\r\nTRANSP:TRANSPARENT\r\n", model::ShowAs::OutOfOffice},
      {"X-MICROSOFT-CDO-BUSYSTATUS:what\r\nTRANSP:transparent\r\n", model::ShowAs::Free},
      {"STATUS:tentative\r\n", model::ShowAs::Tentative},
      {"STATUS:CANCELLED\r\nTRANSP:OPAQUE\r\n", model::ShowAs::Busy},
      {"", model::ShowAs::Busy},
  };
  for (const ShowCase& c : shows) {
    EXPECT_EQ(one("DTSTART:20240101T100000Z\r\n" + c.props).show_as, c.show_as) << c.props;
  }
}

TEST(EventRead, PeopleCategoriesAndText) {
  const auto a =
      one("DTSTART:20240101T100000Z\r\nORGANIZER;CN= Boss :MAILTO:boss%40example.com\r\n"
          "ATTENDEE;CUTYPE=ROOM;ROLE=OPT-PARTICIPANT:mailto:room@x\r\n"
          "ATTENDEE;ROLE=CHAIR;PARTSTAT=needs-action:mailto:chair@x\r\n"
          "ATTENDEE;ROLE=OPT-PARTICIPANT;PARTSTAT=DECLINED:mailto:opt@x\r\n"
          "ATTENDEE:mailto:\r\n"
          "CATEGORIES:Work,work,Home\r\nCATEGORIES:HOME,A\\,B\r\n"
          "SUMMARY:Line one\\nline two\\, more\r\nCLASS:confidential\r\nSEQUENCE:+3\r\n");
  ASSERT_TRUE(a.organizer);
  EXPECT_EQ(a.organizer->addr, "boss@example.com");
  EXPECT_EQ(a.organizer->name, "Boss");
  ASSERT_EQ(a.attendees.size(), 3u);
  EXPECT_EQ(a.attendees[0].role, model::AttendeeRole::Resource);
  EXPECT_EQ(a.attendees[1].role, model::AttendeeRole::Required);
  EXPECT_EQ(a.attendees[1].response, model::AttendeeResponse::None);
  EXPECT_EQ(a.attendees[2].role, model::AttendeeRole::Optional);
  EXPECT_EQ(a.attendees[2].response, model::AttendeeResponse::Declined);
  EXPECT_TRUE(a.is_meeting);
  EXPECT_EQ(a.categories, (std::vector<std::string>{"Work", "Home", "A,B"}));
  EXPECT_EQ(a.subject, "Line one\nline two, more");
  EXPECT_TRUE(a.is_private);
  EXPECT_FALSE(one("DTSTART:20240101T100000Z\r\nORGANIZER:mailto:x@y\r\n").is_meeting);

  for (const char* bad : {"SEQUENCE:-1", "SEQUENCE:4294967296", "SEQUENCE:three"}) {
    EXPECT_EQ(read_events({"DTSTART:20240101T100000Z\r\n" + std::string(bad) + "\r\n"})[0].sequence,
              0u);
  }
}

TEST(EventRead, RecurrenceOverridesAndUids) {
  const auto events = read_events({
      "UID:X\r\nDTSTART:20240101T100000Z\r\nRRULE:FREQ=DAILY\r\n"
      "EXDATE:20240105T100000Z,20240106T100000Z\r\nEXDATE:20240107T100000Z\r\n",
      "UID:X\r\nRECURRENCE-ID:20240102T100000Z\r\nDTSTART:20240102T120000Z\r\n",
      "UID:X\r\nRECURRENCE-ID:20240102T100000Z\r\nDTSTART:20240102T130000Z\r\n",
      "UID:x\r\nRECURRENCE-ID:20240103T100000Z\r\nDTSTART:20240103T120000Z\r\n",
      "UID:Y\r\nDTSTART:20240101T100000Z\r\nRRULE:FREQ=HOURLY\r\nEXDATE:20240105T100000Z\r\n",
      "DTSTART:20240101T100000Z\r\nSUMMARY:no uid\r\n",
      "DTSTART:20240101T100000Z\r\nSUMMARY:no uid\r\n",
  });
  ASSERT_EQ(events.size(), 7u);
  const auto& master = events[0].appointment;
  ASSERT_TRUE(master.recurrence);
  EXPECT_EQ(master.recurrence->exdates.size(), 4u);  // three EXDATEs and one override
  EXPECT_EQ(master.recurrence->exdates.back().unix, utc(2024, 1, 2, 10));
  EXPECT_FALSE(events[4].appointment.recurrence);
  EXPECT_EQ(events[5].appointment.uid, events[6].appointment.uid);
  EXPECT_TRUE(events[5].appointment.uid.ends_with("@import.quillmere.invalid"));
  EXPECT_EQ(events[5].appointment.uid.find('@'), 16u);
}

}  // namespace
}  // namespace qm::formats
