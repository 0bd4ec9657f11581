// Calendar items: the written form with its two keys left out when unset, the array
// form's optional tail, and malformed appointments, attendees and recurrences.

#include "stored/calendar.h"

#include <gtest/gtest.h>

#include <string>

#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using namespace testing;
using model::Appointment;
using model::Attendee;
using model::AttendeeResponse;
using model::AttendeeRole;
using model::Recurrence;
using model::ShowAs;

constexpr std::string_view kRequiredOnly =
    R"({"id":5,"folder":2,"uid":"u","subject":"Standup","location":"","start":{"unix":0,"offset_min":0},)"
    R"("end":{"unix":900,"offset_min":0},"all_day":false,"show_as":"Busy","attendees":[],"categories":[],)"
    R"("private":false,"body":"","is_meeting":false})";

Appointment standup() {
  Appointment a;
  a.id = 5;
  a.folder = 2;
  a.uid = "u";
  a.subject = "Standup";
  a.end = {900, 0};
  return a;
}

Appointment meeting() {
  Appointment a = standup();
  a.id = UINT64_MAX;
  a.start = {-86400, -300};
  a.end = {-82800, -300};
  a.all_day = true;
  a.show_as = ShowAs::Tentative;
  a.reminder_min = 0;
  a.organizer = mime::Mailbox{"Ann \"A\"", "ann@x.org"};
  a.attendees = {{{std::nullopt, "bob@y"}, AttendeeRole::Resource, AttendeeResponse::Tentative}};
  a.recurrence = Recurrence{"FREQ=WEEKLY;BYDAY=MO", {{0, 0}}};
  a.recurrence_id = base::DateTime{604800, 60};
  a.categories = {"Blue", ""};
  a.is_private = true;
  a.body = "line 1\nline 2";
  a.is_meeting = true;
  a.tz = " Europe/Berlin ";
  return a;
}

TEST(StoredCalendar, AbsentValuesAreNullOrLeftOut) {
  // Without a reminder, organizer or recurrence those keys are null; without a
  // recurrence id or zone those keys are left out, so is_meeting ends the object.
  const std::string text = written(standup());
  EXPECT_EQ(
      text,
      R"({"id":5,"folder":2,"uid":"u","subject":"Standup","location":"","start":{"unix":0,"offset_min":0},)"
      R"("end":{"unix":900,"offset_min":0},"all_day":false,"show_as":"Busy","reminder_min":null,)"
      R"("organizer":null,"attendees":[],"recurrence":null,"categories":[],"private":false,"body":"",)"
      R"("is_meeting":false})");
  EXPECT_EQ(read_ok<Appointment>(text), standup());
  EXPECT_EQ(read_ok<Appointment>(kRequiredOnly), standup());
}

TEST(StoredCalendar, EveryValueSetReadsBackEqual) {
  const std::string text = written(meeting());
  EXPECT_EQ(
      text,
      R"({"id":18446744073709551615,"folder":2,"uid":"u","subject":"Standup","location":"",)"
      R"("start":{"unix":-86400,"offset_min":-300},"end":{"unix":-82800,"offset_min":-300},)"
      R"("all_day":true,"show_as":"Tentative","reminder_min":0,)"
      R"("organizer":{"name":"Ann \"A\"","addr":"ann@x.org"},)"
      R"("attendees":[{"mailbox":{"name":null,"addr":"bob@y"},"role":"Resource","response":"Tentative"}],)"
      R"("recurrence":{"rrule":"FREQ=WEEKLY;BYDAY=MO","exdates":[{"unix":0,"offset_min":0}]},)"
      R"("recurrence_id":{"unix":604800,"offset_min":60},"categories":["Blue",""],"private":true,)"
      R"("body":"line 1\nline 2","is_meeting":true,"tz":" Europe/Berlin "})");
  EXPECT_EQ(read_ok<Appointment>(text), meeting());
}

TEST(StoredCalendar, ArrayFormMayEndBeforeItsOptionalTail) {
  Appointment no_tz = meeting();
  no_tz.tz.reset();
  // Every record inside in its array form too.
  const std::string list_head =
      R"([18446744073709551615, 2, "u", "Standup", "", [-86400, -300], [-82800, -300], true, "Tentative",)"
      R"( 0, ["Ann \"A\"", "ann@x.org"], [[[null, "bob@y"], "Resource", "Tentative"]],)"
      R"( ["FREQ=WEEKLY;BYDAY=MO", [[0, 0]]])";
  const std::string tail = R"(, ["Blue", ""], true, "line 1\nline 2", true)";
  EXPECT_EQ(
      read_ok<Appointment>(list_head + R"(, [604800, 60])" + tail + R"(, " Europe/Berlin "])"),
      meeting());
  EXPECT_EQ(read_ok<Appointment>(list_head + R"(, [604800, 60])" + tail + "]"), no_tz);
  expect_read_cases<Appointment>({
      {list_head + R"(, [604800, 60])" + R"(, ["Blue", ""], true, "", true, null, 1])",
       "trailing characters"},
      {list_head + R"(, [604800, 60], ["Blue"], true, "x"])",
       "invalid length 17, expected struct Appointment with 19 elements"},
      // Thirteen elements: the missing recurrence id would be none, but categories
      // after it is required.
      {list_head + "]", "invalid length 14, expected struct Appointment with 19 elements"},
      {R"([1, 2, "u", "s", "", [0, 0], [0, 0], false, "Busy", null, null, []])",
       "invalid length 12, expected struct Appointment with 19 elements"},
  });
}

TEST(StoredCalendar, MalformedAppointments) {
  const std::string base(kRequiredOnly.substr(0, kRequiredOnly.size() - 1));
  const auto with = [&](std::string_view members) {
    return base + "," + std::string(members) + "}";
  };
  const std::string nulls = with(
      R"("reminder_min": null, "organizer": null, "recurrence": null, "recurrence_id": null, "tz": null)");
  EXPECT_EQ(read_ok<Appointment>(nulls), standup());
  EXPECT_EQ(read_ok<Appointment>(with(R"("reminder_min": 4294967295)")).reminder_min, 4294967295u);
  EXPECT_EQ(read_ok<Appointment>(with(R"("color": {"x": [1]}, "sequence": 3)")), standup());
  // A rule text is held as stored, even an empty one.
  EXPECT_EQ(read_ok<Appointment>(with(R"("recurrence": {"rrule": "", "exdates": []})")).recurrence,
            (Recurrence{"", {}}));
  expect_read_cases<Appointment>({
      {with(R"("reminder_min": 4294967296)"), "invalid value: integer `4294967296`, expected u32"},
      {with(R"("reminder_min": -1)"), "invalid value: integer `-1`, expected u32"},
      {with(R"("attendees": [])"), "duplicate field `attendees`"},
      {R"({"id": 1, "folder": 2, "subject": "s"})", "missing field `uid`"},
      {R"({"id": -1})", "invalid value: integer `-1`, expected u64"},
      {R"({"id": 1.5})", "invalid type: floating point `1.5`, expected u64"},
      {"null", "invalid type: null, expected struct Appointment"},
  });
  // Without attendees, with null attendees, with free/busy in its object form and
  // with a wrong spelling.
  std::string no_attendees = std::string(kRequiredOnly);
  no_attendees.erase(no_attendees.find(R"("attendees":[],)"), 15);
  EXPECT_EQ(read_error<Appointment>(no_attendees), "missing field `attendees`");
  std::string null_attendees = std::string(kRequiredOnly);
  null_attendees.replace(null_attendees.find(R"("attendees":[])"), 14, R"("attendees":null)");
  EXPECT_EQ(read_error<Appointment>(null_attendees), "invalid type: null, expected a sequence");
  std::string busy_object = std::string(kRequiredOnly);
  busy_object.replace(busy_object.find(R"("Busy")"), 6, R"({ "Busy" : null })");
  EXPECT_EQ(read_ok<Appointment>(busy_object), standup());
  std::string lower_busy = std::string(kRequiredOnly);
  lower_busy.replace(lower_busy.find(R"("Busy")"), 6, R"("busy")");
  EXPECT_EQ(read_error<Appointment>(lower_busy),
            "unknown variant `busy`, expected one of `Free`, `WorkingElsewhere`, `Tentative`, "
            "`Busy`, `OutOfOffice`");
}

TEST(StoredCalendar, AttendeesAndRecurrences) {
  EXPECT_EQ(
      read_ok<Attendee>(R"({"mailbox": {"addr": "x"}, "role": "Optional", "response": "None"})"),
      (Attendee{{std::nullopt, "x"}, AttendeeRole::Optional, AttendeeResponse::None}));
  expect_read_cases<Attendee>({
      {R"({"mailbox": {"addr": "x"}, "role": "Optional"})", "missing field `response`"},
      {R"([{"addr": "x"}, "Required"])",
       "invalid length 2, expected struct Attendee with 3 elements"},
      {R"({"mailbox": null, "role": "Optional", "response": "None"})",
       "invalid type: null, expected struct Mailbox"},
      {R"({"mailbox": {"addr": "x"}, "role": "Required", "response": "Busy"})",
       "unknown variant `Busy`, expected one of `None`, `Accepted`, `Tentative`, `Declined`"},
  });
  EXPECT_EQ(read_ok<Recurrence>(R"(["FREQ=DAILY", [[0, 0]]])"),
            (Recurrence{"FREQ=DAILY", {{0, 0}}}));
  expect_read_cases<Recurrence>({
      {R"({"rrule": "FREQ=DAILY", "exdates": []})", ""},
      {R"({"rrule": "FREQ=DAILY"})", "missing field `exdates`"},
      {R"(["FREQ=DAILY"])", "invalid length 1, expected struct Recurrence with 2 elements"},
      {R"({"rrule": "FREQ=DAILY", "exdates": null})", "invalid type: null, expected a sequence"},
  });
}

}  // namespace
}  // namespace qm::stored
