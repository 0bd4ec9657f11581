// Our calendar output read by independent readers (libical with its restriction checks,
// python3-vobject), and whole files expanded by python3-recurring-ical-events compared
// with our expansion.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "base/date_time.h"
#include "base/testing/python.h"
#include "formats/ics/calendar_file.h"
#include "formats/ics/expand.h"
#include "formats/testing/civil_times.h"
#include "formats/testing/reference_tools.h"

#ifdef QM_HAVE_LIBICAL
#include <libical/ical.h>
#endif

namespace qm::formats {
namespace {

using testing::utc;

constexpr int64_t kNow = 1735689600;

// Appointments in several zones and forms, with texts that need escaping and folding.
std::vector<model::Appointment> sample_appointments() {
  std::vector<model::Appointment> out;
  model::Appointment a;
  a.uid = "weekly@example.com";
  a.subject = "Standup; daily, \"quick\"\nsecond line \xE2\x80\x94 " + std::string(80, 'x');
  a.location = "Room 1, Floor 2";
  a.tz = "America/New_York";
  a.start = {utc(2025, 3, 3, 14), -300};
  a.end = {utc(2025, 3, 3, 14, 30), -300};
  a.recurrence =
      model::Recurrence{"FREQ=WEEKLY;BYDAY=MO,WE;COUNT=10", {{utc(2025, 3, 12, 13), -240}}};
  a.reminder_min = 15;
  a.organizer = mime::Mailbox{"Org, The", "org@example.com"};
  a.attendees = {{{"Ann", "ann@example.com"}, model::AttendeeRole::Required, {}},
                 {{"Room", "room@example.com"},
                  model::AttendeeRole::Resource,
                  model::AttendeeResponse::Accepted}};
  a.categories = {"Work", "A,B"};
  out.push_back(a);

  model::Appointment b;
  b.uid = "jerusalem@example.com";
  b.subject = "Outside the table";
  b.tz = "Asia/Jerusalem";
  b.start = {utc(2025, 3, 20, 7), 120};
  b.end = {utc(2025, 3, 20, 8), 120};
  b.recurrence = model::Recurrence{"FREQ=WEEKLY", {}};
  out.push_back(b);

  model::Appointment c;
  c.uid = "offset@example.com";
  c.subject = "Fixed offset";
  c.start = {utc(2025, 6, 1, 4, 30), 330};
  c.end = {utc(2025, 6, 1, 5, 30), 330};
  out.push_back(c);

  model::Appointment d;
  d.uid = "allday@example.com";
  d.subject = "Holiday";
  d.all_day = true;
  d.start = {utc(2025, 12, 24) - 3600, 60};
  d.end = {utc(2025, 12, 26) - 3600, 60};
  d.show_as = model::ShowAs::Free;
  out.push_back(d);
  return out;
}

model::Task sample_task() {
  model::Task t;
  t.id = 9;
  t.subject = "Report";
  t.start = base::DateTime{utc(2025, 3, 1, 8), 0};
  t.due = base::DateTime{utc(2025, 3, 5, 16), 60};
  t.status = model::TaskStatus::WaitingOnSomeoneElse;
  t.reminder = base::DateTime{utc(2025, 3, 5, 8), 0};
  t.completed = base::DateTime{utc(2025, 3, 6, 8), 0};
  return t;
}

#ifdef QM_HAVE_LIBICAL
// libical's error properties after parsing and, for scheduling messages, its iTIP
// restriction checks; empty when it finds nothing wrong.
std::string libical_errors(const std::string& text, bool restrictions) {
  icalcomponent* root = icalparser_parse_string(text.c_str());
  if (root == nullptr) return "unparsable";
  std::string errors;
  if (restrictions && icalrestriction_check(root) == 0) errors += "restriction check failed; ";
  // Every X-LIC-ERROR property anywhere in the tree.
  std::vector<icalcomponent*> stack = {root};
  while (!stack.empty()) {
    icalcomponent* c = stack.back();
    stack.pop_back();
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
      errors += icalproperty_as_ical_string(p);
    }
    for (icalcomponent* child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT);
         child != nullptr; child = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
      stack.push_back(child);
    }
  }
  icalcomponent_free(root);
  return errors;
}
#endif

TEST(ReferenceReaders, LibicalReadsExportsAndSchedulingMessages) {
#ifndef QM_HAVE_LIBICAL
  if (testing::in_ci()) FAIL() << "missing reference: libical";
  GTEST_SKIP() << "missing reference: libical";
#else
  const auto appointments = sample_appointments();
  EXPECT_EQ(
      libical_errors(export_icalendar(appointments, {sample_task()}, std::nullopt, kNow), false),
      "");

  model::Appointment meeting = appointments[0];
  EventWriteOptions request;
  request.status = "CONFIRMED";
  request.rsvp = true;
  request.omit_alarm = true;
  request.sequence = 2;
  EXPECT_EQ(libical_errors(
                build_itip_message(meeting, {ItipMethod::Kind::Request, {}}, request, kNow), true),
            "");
  EventWriteOptions cancel;
  cancel.status = "CANCELLED";
  cancel.omit_alarm = true;
  cancel.sequence = 3;
  EXPECT_EQ(libical_errors(
                build_itip_message(meeting, {ItipMethod::Kind::Cancel, {}}, cancel, kNow), true),
            "");
  EventWriteOptions reply;
  reply.reply_as = {std::nullopt, "ann@example.com"};
  reply.reply_response = model::AttendeeResponse::Accepted;
  reply.omit_alarm = true;
  reply.sequence = 2;
  EXPECT_EQ(
      libical_errors(build_itip_message(meeting, {ItipMethod::Kind::Reply, {}}, reply, kNow), true),
      "");
#endif
}

TEST(ReferenceReaders, VobjectReadsTheSameInstants) {
  QM_REQUIRE_PYTHON_MODULES("vobject");
  const auto appointments = sample_appointments();
  const std::string text = export_icalendar(appointments, {sample_task()}, std::nullopt, kNow);
  std::string script =
      "import calendar, datetime, vobject\n"
      "text = TEXT\n"
      "cal = vobject.readOne(text)\n"
      "first = SUMMARY\n"
      "for ev in cal.vevent_list:\n"
      "    d = ev.dtstart.value\n"
      "    if isinstance(d, datetime.datetime):\n"
      "        print(ev.uid.value, calendar.timegm(d.utctimetuple()), ev.summary.value == first)\n"
      "    else:\n"
      "        print(ev.uid.value, d.isoformat(), ev.summary.value == first)\n"
      "print('todo', cal.vtodo.summary.value, "
      "calendar.timegm(cal.vtodo.due.value.utctimetuple()))\n";
  const auto quote = [](const std::string& s) {
    std::string out = "'";
    for (const unsigned char c : s) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
    return out + "'.encode('latin-1').decode('utf-8')";
  };
  script.replace(script.find("TEXT"), 4, quote(text));
  script.replace(script.find("SUMMARY"), 7, quote(appointments[0].subject));
  const auto output = base::testing::run_python(script);
  ASSERT_TRUE(output);
  std::ostringstream expected;
  expected << "weekly@example.com " << appointments[0].start.unix << " True\n"
           << "jerusalem@example.com " << appointments[1].start.unix << " False\n"
           << "offset@example.com " << appointments[2].start.unix << " False\n"
           << "allday@example.com 2025-12-24 False\n"
           << "todo Report " << sample_task().due->unix << "\n";
  EXPECT_EQ(*output, expected.str());
}

// A whole file with zones, a rule, excluded dates and moved occurrences.
constexpr char kSeries[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Paris\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19810329T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19961027T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
    "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20250101T000000Z\r\n"
    "DTSTART;TZID=Europe/Paris:20250303T090000\r\nDTEND;TZID=Europe/Paris:20250303T100000\r\n"
    "RRULE:FREQ=WEEKLY;BYDAY=MO,TH;UNTIL=20251231T230000Z\r\n"
    "EXDATE;TZID=Europe/Paris:20250313T090000,20250407T090000\r\nSUMMARY:Series\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20250101T000000Z\r\n"
    "RECURRENCE-ID;TZID=Europe/Paris:20250331T090000\r\n"
    "DTSTART;TZID=Europe/Paris:20250401T140000\r\nDTEND;TZID=Europe/Paris:20250401T150000\r\n"
    "SUMMARY:Moved\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:monthly\r\nDTSTAMP:20250101T000000Z\r\n"
    "DTSTART:20250131T170000Z\r\nDURATION:PT30M\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1;COUNT=8\r\n"
    "SUMMARY:Month end\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:yearly\r\nDTSTAMP:20250101T000000Z\r\n"
    "DTSTART;TZID=America/New_York:20240229T080000\r\nRRULE:FREQ=YEARLY;BYMONTH=2,11;BYDAY=-1TH\r\n"
    "SUMMARY:Zone outside the file\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

TEST(ReferenceReaders, RecurringIcalEventsExpandsTheSameFile) {
  QM_REQUIRE_PYTHON_MODULES("icalendar, recurring_ical_events");
  const int64_t from = utc(2025, 1, 1);
  const int64_t to = utc(2026, 1, 1);
  std::string script =
      "import calendar, datetime, icalendar, recurring_ical_events\n"
      "from zoneinfo import ZoneInfo\n"
      "cal = icalendar.Calendar.from_ical(TEXT)\n"
      "a = datetime.datetime(2025, 1, 1, tzinfo=datetime.timezone.utc)\n"
      "z = datetime.datetime(2026, 1, 1, tzinfo=datetime.timezone.utc)\n"
      "out = []\n"
      "for ev in recurring_ical_events.of(cal).between(a, z):\n"
      "    d = ev['DTSTART'].dt\n"
      "    if d.tzinfo is None: d = "
      "d.replace(tzinfo=ZoneInfo(str(ev['DTSTART'].params.get('TZID'))))\n"
      "    out.append(calendar.timegm(d.utctimetuple()))\n"
      "print(' '.join(str(x) for x in sorted(out)))\n";
  script.replace(script.find("TEXT"), 4, "'''" + std::string(kSeries) + "'''");
  const auto output = base::testing::run_python(script);
  ASSERT_TRUE(output);

  const auto calendar = parse_icalendar(kSeries, 0);
  ASSERT_TRUE(calendar);
  std::vector<int64_t> ours;
  for (const ImportedEvent& event : calendar->events) {
    const model::Appointment& a = event.appointment;
    std::optional<ZoneRules> zone;
    if (a.tz) zone = zone_from_tzid(*a.tz);
    ASSERT_TRUE(!event.start_tzid || zone) << a.uid;
    CachedZone cached =
        zone ? new_cached_zone(*zone) : new_cached_zone(fixed_offset_zone("UTC", 0));
    const WallToInstant to_instant = [&](int64_t wall) {
      return offset_at_instant(cached, wall).first;
    };
    const auto offset_at = [&](int64_t instant) { return cached_zone_offset(cached, instant); };
    const int64_t series_start = a.start.unix + int64_t{a.start.offset_min} * 60;
    for (const Occurrence& o : appointment_occurrences(a, series_start, a.end.unix - a.start.unix,
                                                       to_instant, offset_at, from, to, 10000)) {
      ours.push_back(o.start.unix);
    }
  }
  std::sort(ours.begin(), ours.end());
  std::string ours_text;
  for (const int64_t t : ours) ours_text += (ours_text.empty() ? "" : " ") + std::to_string(t);
  EXPECT_EQ(ours_text + "\n", *output);
}

}  // namespace
}  // namespace qm::formats
