#include <gtest/gtest.h>

#include "base/date_time.h"
#include "formats/ics/calendar_file.h"
#include "formats/ics/task_ics.h"
#include "formats/testing/civil_times.h"

namespace qm::formats {
namespace {

using testing::utc;

constexpr int64_t kNow = 1735689600;  // 2025-01-01

std::string unfolded(std::string text) {
  for (size_t at = text.find("\r\n "); at != std::string::npos; at = text.find("\r\n ", at)) {
    text.erase(at, 3);
  }
  return text;
}

std::string line_of(const Component& c, std::string_view name) {
  for (const ContentLine& line : c.properties) {
    if (line.name == name) {
      std::string out;
      write_content_line(line, out);
      return unfolded(out.substr(0, out.size() - 2));
    }
  }
  return "(none)";
}

model::Appointment sample() {
  model::Appointment a;
  a.uid = "u1";
  a.subject = "Plan";
  a.start = {utc(2025, 3, 1, 9), 0};
  a.end = {utc(2025, 3, 1, 10), 0};
  return a;
}

TEST(EventWrite, TimesInEveryForm) {
  ExportZones zones;
  model::Appointment a = sample();
  a.all_day = true;
  a.start = {utc(2025, 2, 28, 23), 60};
  a.end = {utc(2025, 3, 1, 23), 60};
  a.tz = "Europe/Berlin";
  Component e = appointment_to_vevent(a, {}, kNow, zones);
  EXPECT_EQ(line_of(e, "DTSTART"), "DTSTART;VALUE=DATE:20250301");
  EXPECT_EQ(line_of(e, "DTEND"), "DTEND;VALUE=DATE:20250302");
  EXPECT_TRUE(zones.named_zones.empty() && zones.fixed_offsets.empty());

  a = sample();
  a.end = {utc(2025, 3, 1, 8), 0};
  e = appointment_to_vevent(a, {}, kNow, zones);
  EXPECT_EQ(line_of(e, "DTSTART"), "DTSTART:20250301T090000Z");
  EXPECT_EQ(line_of(e, "DTEND"), "DTEND:20250301T090000Z");

  a = sample();
  a.start.offset_min = -300;
  e = appointment_to_vevent(a, {}, kNow, zones);
  EXPECT_EQ(line_of(e, "DTSTART"), "DTSTART;TZID=\"UTC-05:00\":20250301T040000");
  EXPECT_EQ(zones.fixed_offsets, std::set<int32_t>{-300});
  a.start.offset_min = 5000;
  EXPECT_EQ(line_of(appointment_to_vevent(a, {}, kNow, zones), "DTSTART"),
            "DTSTART;TZID=\"UTC+23:59\":20250302T085900");

  // One zone for two appointments, with local offsets on both sides of a change.
  ExportZones named;
  a = sample();
  a.tz = " America/New_York ";
  a.start = {utc(2025, 3, 1, 14), -300};
  a.end = {utc(2025, 3, 20, 14), -240};
  e = appointment_to_vevent(a, {}, kNow, named);
  EXPECT_EQ(line_of(e, "DTSTART"), "DTSTART;TZID=America/New_York:20250301T090000");
  EXPECT_EQ(line_of(e, "DTEND"), "DTEND;TZID=America/New_York:20250320T100000");
  appointment_to_vevent(a, {}, kNow, named);
  EXPECT_EQ(named.named_zones.size(), 1u);

  // A zone the table lacks is kept by its system name.
  ExportZones other;
  a.tz = "Asia/Jerusalem";
  e = appointment_to_vevent(a, {}, kNow, other);
  EXPECT_EQ(line_of(e, "DTSTART"), "DTSTART;TZID=Asia/Jerusalem:20250301T160000");
  EXPECT_TRUE(other.named_zones.contains("Asia/Jerusalem"));
}

TEST(EventWrite, PropertiesInOrder) {
  ExportZones zones;
  model::Appointment a = sample();
  a.uid = "a,b;c";
  a.location = " ";
  a.show_as = model::ShowAs::WorkingElsewhere;
  a.categories = {"Red", "A,B"};
  a.reminder_min = 1440;
  a.organizer = mime::Mailbox{"Org", "org@x"};
  a.attendees = {
      {{"  ", "blank@x"}, model::AttendeeRole::Required, model::AttendeeResponse::None},
      {{"Room 1", "room@x"}, model::AttendeeRole::Resource, model::AttendeeResponse::Accepted}};
  EventWriteOptions options;
  options.sequence = 1000000;
  options.rsvp = true;
  std::string text;
  write_component(appointment_to_vevent(a, options, kNow, zones), text);
  EXPECT_EQ(unfolded(text),
            "BEGIN:VEVENT\r\nUID:a\\,b\\;c\r\nDTSTAMP:20250101T000000Z\r\nSEQUENCE:1000000\r\n"
            "DTSTART:20250301T090000Z\r\nDTEND:20250301T100000Z\r\nSUMMARY:Plan\r\nLOCATION: \r\n"
            "TRANSP:OPAQUE\r\nX-MICROSOFT-CDO-BUSYSTATUS:WORKINGELSEWHERE\r\n"
            "ORGANIZER;CN=Org:mailto:org@x\r\n"
            "ATTENDEE;ROLE=REQ-PARTICIPANT;PARTSTAT=NEEDS-ACTION;RSVP=TRUE:mailto:blank@x\r\n"
            "ATTENDEE;CN=Room 1;CUTYPE=RESOURCE;ROLE=NON-PARTICIPANT;PARTSTAT=ACCEPTED:"
            "mailto:room@x\r\nCATEGORIES:Red,A\\,B\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
            "DESCRIPTION:Reminder\r\nTRIGGER:-P1D\r\nEND:VALARM\r\nEND:VEVENT\r\n");
}

TEST(EventWrite, RepliesRecurrencesAndUids) {
  ExportZones zones;
  model::Appointment a = sample();
  a.attendees = {{{"Me", "ME@Example.com"}, model::AttendeeRole::Optional, {}},
                 {{"You", "you@x"}, model::AttendeeRole::Required, {}}};
  EventWriteOptions reply;
  reply.reply_as = {std::nullopt, "me@example.com"};
  reply.reply_response = model::AttendeeResponse::Tentative;
  reply.rsvp = true;
  Component e = appointment_to_vevent(a, reply, kNow, zones);
  EXPECT_EQ(std::count_if(e.properties.begin(), e.properties.end(),
                          [](const ContentLine& l) { return l.name == "ATTENDEE"; }),
            1);
  EXPECT_EQ(line_of(e, "ATTENDEE"),
            "ATTENDEE;CN=Me;ROLE=OPT-PARTICIPANT;PARTSTAT=TENTATIVE:mailto:ME@Example.com");
  reply.reply_as = {std::nullopt, "stranger@x"};
  EXPECT_EQ(line_of(appointment_to_vevent(a, reply, kNow, zones), "ATTENDEE"),
            "ATTENDEE;ROLE=REQ-PARTICIPANT;PARTSTAT=TENTATIVE:mailto:stranger@x");

  a.recurrence_id = base::DateTime{utc(2025, 3, 8, 9), 0};
  a.recurrence = model::Recurrence{" FREQ=WEEKLY ", {}};
  for (int i = 0; i < 2500; ++i)
    a.recurrence->exdates.push_back({utc(2025, 3, 8, 9) + i * 604800, 0});
  e = appointment_to_vevent(a, {}, kNow, zones);
  EXPECT_EQ(line_of(e, "RRULE"), "RRULE:FREQ=WEEKLY");
  EXPECT_EQ(line_of(e, "RECURRENCE-ID"), "(none)");
  EXPECT_EQ(std::count_if(e.properties.begin(), e.properties.end(),
                          [](const ContentLine& l) { return l.name == "EXDATE"; }),
            2000);
  a.recurrence->rrule = "FREQ=HOURLY";
  e = appointment_to_vevent(a, {}, kNow, zones);
  EXPECT_EQ(line_of(e, "RRULE"), "(none)");
  EXPECT_EQ(line_of(e, "EXDATE"), "(none)");

  model::Appointment blank = sample();
  blank.uid = " ";
  const std::string uid = line_of(appointment_to_vevent(blank, {}, kNow, zones), "UID");
  EXPECT_EQ(uid.size(), 4 + 16 + 1 + kUidDomain.size());
  EXPECT_EQ(uid, line_of(appointment_to_vevent(blank, {}, kNow + 5, zones), "UID"));
  blank.id = 7;
  EXPECT_NE(uid, line_of(appointment_to_vevent(blank, {}, kNow, zones), "UID"));
}

TEST(Tasks, StatesPrioritiesAndRoundTrips) {
  using Status = model::TaskStatus;
  for (const Status status : {Status::NotStarted, Status::InProgress, Status::Completed,
                              Status::WaitingOnSomeoneElse, Status::Deferred}) {
    model::Task task;
    task.id = 3;
    task.subject = "T";
    task.status = status;
    task.priority = model::Importance::High;
    task.percent_complete = status == Status::Completed ? 100 : 40;
    task.due = base::DateTime{utc(2025, 3, 1, 12), 120};
    task.reminder = base::DateTime{utc(2025, 3, 1, 8), 0};
    const std::string text = export_icalendar({}, {task}, std::nullopt, kNow);
    const auto back = parse_icalendar(text, 0);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->tasks.size(), 1u);
    const model::Task& read = back->tasks[0];
    EXPECT_EQ(read.status, status);
    EXPECT_EQ(read.priority, model::Importance::High);
    EXPECT_EQ(read.percent_complete, task.percent_complete);
    EXPECT_EQ(read.due, task.due);
    EXPECT_EQ(read.reminder, task.reminder);
    EXPECT_NE(text.find("TZID:UTC+02:00"), std::string::npos);
  }

  struct Case {
    std::string props;
    Status status;
    uint8_t percent;
    model::Importance priority;
  };
  const Case cases[] = {
      {"STATUS:CANCELLED\r\n", Status::Deferred, 0, model::Importance::Normal},
      {"STATUS:completed\r\nPERCENT-COMPLETE:40\r\n", Status::Completed, 100,
       model::Importance::Normal},
      {"X-QUILLMERE-STATUS:deferred\r\nSTATUS:COMPLETED\r\nPERCENT-COMPLETE:40\r\n",
       Status::Deferred, 40, model::Importance::Normal},
      {"PRIORITY:3\r\nPERCENT-COMPLETE:150\r\n", Status::NotStarted, 100, model::Importance::High},
      {"PRIORITY:7\r\nPERCENT-COMPLETE:300\r\n", Status::NotStarted, 0, model::Importance::Low},
      {"PRIORITY:+2\r\n", Status::NotStarted, 0, model::Importance::High},
      {"PRIORITY:-1\r\n", Status::NotStarted, 0, model::Importance::Normal},
  };
  for (const Case& c : cases) {
    const auto calendar = parse_icalendar(
        "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\n" + c.props + "END:VTODO\r\nEND:VCALENDAR\r\n", 0);
    ASSERT_TRUE(calendar);
    const model::Task& task = calendar->tasks.at(0);
    EXPECT_EQ(task.status, c.status) << c.props;
    EXPECT_EQ(task.percent_complete, c.percent) << c.props;
    EXPECT_EQ(task.priority, c.priority) << c.props;
  }
  const auto with_duration = parse_icalendar(
      "BEGIN:VTODO\r\nDTSTART:20250301T100000Z\r\nDURATION:PT2H\r\nEND:VTODO\r\n", 0);
  EXPECT_EQ(with_duration->tasks.at(0).due, (base::DateTime{utc(2025, 3, 1, 12), 0}));
}

}  // namespace
}  // namespace qm::formats
