#include <gtest/gtest.h>

#include "base/date_time.h"
#include "formats/ics/calendar_file.h"

namespace qm::formats {
namespace {

constexpr int64_t kNow = 1735689600;

std::string vcal(const std::string& body) {
  return "BEGIN:VCALENDAR\r\n" + body + "END:VCALENDAR\r\n";
}

TEST(CalendarFile, SizeLimitAndMissingCalendars) {
  std::string exact = vcal("BEGIN:VEVENT\r\nDTSTART:20250101T000000Z\r\nEND:VEVENT\r\n");
  exact += std::string(kIcsLimit - exact.size(), '\n');
  EXPECT_TRUE(import_ics(exact, 0));
  const auto over = import_ics(exact + "\n", 0);
  ASSERT_FALSE(over);
  EXPECT_EQ(format_error_text(over.error()),
            "ics input too large (33554433 bytes; the limit is 33554432)");

  const auto journal = parse_icalendar("BEGIN:VJOURNAL\r\nEND:VJOURNAL\r\n", 0);
  ASSERT_FALSE(journal);
  EXPECT_EQ(format_error_text(journal.error()), "malformed ics: no VCALENDAR object");

  const auto bare =
      parse_icalendar("BEGIN:VEVENT\r\nDTSTART:20250101T000000Z\r\nEND:VEVENT\r\n", 0);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->events.size(), 1u);
  EXPECT_FALSE(bare->method);
  EXPECT_FALSE(bare->prodid);

  const auto outside =
      parse_icalendar(vcal("BEGIN:VEVENT\r\nDTSTART:20250101T000000Z\r\nEND:VEVENT\r\n") +
                          "BEGIN:VEVENT\r\nDTSTART:20250102T000000Z\r\nEND:VEVENT\r\n",
                      0);
  EXPECT_EQ(outside->events.size(), 1u);
}

TEST(CalendarFile, MethodsZonesAcrossCalendars) {
  const auto calendar = parse_icalendar(
      vcal("PRODID:first\\, one\r\nBEGIN:VEVENT\r\nDTSTART;TZID=Shared:20250701T090000\r\n"
           "END:VEVENT\r\n") +
          vcal("METHOD: request \r\nBEGIN:VTIMEZONE\r\nTZID:Shared\r\nBEGIN:STANDARD\r\n"
               "DTSTART:19700101T000000\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
               "BEGIN:VTIMEZONE\r\nTZID:shared\r\nBEGIN:STANDARD\r\nTZOFFSETTO:+0100\r\n"
               "END:STANDARD\r\nEND:VTIMEZONE\r\n"),
      0);
  ASSERT_TRUE(calendar);
  EXPECT_EQ(calendar->method, (ItipMethod{ItipMethod::Kind::Request, {}}));
  EXPECT_EQ(calendar->prodid, "first, one");
  EXPECT_EQ(calendar->zones.size(), 1u);
  EXPECT_EQ(calendar->events.at(0).appointment.start.offset_min, 180);

  EXPECT_EQ(parse_itip_method("X-CUSTOM"), (ItipMethod{ItipMethod::Kind::Other, "X-CUSTOM"}));
  EXPECT_EQ(parse_itip_method(std::string(100, 'x')).other, std::string(64, 'X'));
  EXPECT_EQ(parse_itip_method(" "), (ItipMethod{ItipMethod::Kind::Other, ""}));
}

TEST(CalendarFile, ExportHeaderAndZoneOrder) {
  EXPECT_EQ(export_icalendar({}, {}, std::nullopt, kNow),
            "BEGIN:VCALENDAR\r\nPRODID:-//Quillmere//Quillmere Calendar//EN\r\nVERSION:2.0\r\n"
            "CALSCALE:GREGORIAN\r\nEND:VCALENDAR\r\n");
  model::Appointment a;
  a.uid = "a";
  a.start = {kNow, -300};
  a.end = {kNow + 3600, -300};
  a.tz = "America/New_York";
  model::Task t;
  t.due = base::DateTime{kNow, 60};
  const std::string text =
      export_icalendar({a}, {t}, ItipMethod{ItipMethod::Kind::Publish, {}}, kNow);
  const size_t fixed = text.find("TZID:UTC+01:00");
  const size_t named = text.find("TZID:America/New_York\r\n");
  const size_t event = text.find("BEGIN:VEVENT");
  const size_t todo = text.find("BEGIN:VTODO");
  EXPECT_NE(text.find("METHOD:PUBLISH\r\n"), std::string::npos);
  EXPECT_TRUE(fixed < named && named < event && event < todo) << text;
}

TEST(Itip, MainEventOverridesAndFailures) {
  const std::string events =
      "BEGIN:VEVENT\r\nUID:M\r\nRECURRENCE-ID:20250102T090000Z\r\nDTSTART:20250102T100000Z\r\n"
      "ORGANIZER:mailto:boss@x\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:m\r\nRECURRENCE-ID:20250103T090000Z\r\nDTSTART:20250103T100000Z\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:other\r\nRECURRENCE-ID:20250104T090000Z\r\nDTSTART:20250104T100000Z\r\n"
      "END:VEVENT\r\n";
  const auto message = parse_itip(vcal("METHOD:REQUEST\r\n" + events), 0);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->event.appointment.uid, "M");
  ASSERT_EQ(message->overrides.size(), 1u);
  EXPECT_EQ(message->overrides[0].appointment.uid, "m");
  EXPECT_EQ(message->sender->addr, "boss@x");

  const auto no_method = parse_itip(vcal(events), 0);
  ASSERT_FALSE(no_method);
  EXPECT_EQ(format_error_text(no_method.error()),
            "malformed ics: no METHOD (not a scheduling message)");
  const auto no_event = parse_itip(vcal("METHOD:REPLY\r\nBEGIN:VTODO\r\nEND:VTODO\r\n"), 0);
  ASSERT_FALSE(no_event);
  EXPECT_EQ(format_error_text(no_event.error()),
            "malformed ics: scheduling message without a VEVENT");
}

TEST(Itip, RepliesAndCancellationsApplyOnlyFromTheirSpeaker) {
  model::Appointment stored;
  stored.uid = "meet";
  stored.subject = "Review";
  stored.start = {kNow, 0};
  stored.end = {kNow + 3600, 0};
  stored.reminder_min = 15;
  stored.organizer = mime::Mailbox{"Boss", "boss@example.com"};
  stored.attendees = {{{"Ann", "ann@example.com"}, model::AttendeeRole::Required, {}},
                      {{"Bob", "bob@example.com"}, model::AttendeeRole::Optional, {}}};

  EventWriteOptions reply;
  reply.reply_as = {std::nullopt, "ann@example.com"};
  reply.reply_response = model::AttendeeResponse::Accepted;
  const auto read_reply =
      parse_itip(build_itip_message(stored, {ItipMethod::Kind::Reply, {}}, reply, kNow), 0);
  ASSERT_TRUE(read_reply);
  EXPECT_EQ(read_reply->sender->addr, "ann@example.com");
  EXPECT_TRUE(itip_sender_may_apply(*read_reply, "ANN@example.com", &stored));
  EXPECT_FALSE(itip_sender_may_apply(*read_reply, "mallory@evil.example", &stored));
  model::Appointment without_ann = stored;
  without_ann.attendees.erase(without_ann.attendees.begin());
  EXPECT_FALSE(itip_sender_may_apply(*read_reply, "ann@example.com", &without_ann));

  EventWriteOptions cancel;
  cancel.status = "CANCELLED";
  cancel.omit_alarm = true;
  cancel.sequence = 7;
  const std::string cancel_text =
      build_itip_message(stored, {ItipMethod::Kind::Cancel, {}}, cancel, kNow);
  EXPECT_NE(cancel_text.find("METHOD:CANCEL\r\n"), std::string::npos);
  EXPECT_NE(cancel_text.find("STATUS:CANCELLED\r\n"), std::string::npos);
  EXPECT_NE(cancel_text.find("SEQUENCE:7\r\n"), std::string::npos);
  EXPECT_EQ(cancel_text.find("VALARM"), std::string::npos);
  const auto read_cancel = parse_itip(cancel_text, 0);
  ASSERT_TRUE(read_cancel);
  EXPECT_EQ(read_cancel->event.appointment.attendees.size(), 2u);
  EXPECT_TRUE(itip_sender_may_apply(*read_cancel, "boss@example.com", &stored));
  EXPECT_FALSE(itip_sender_may_apply(*read_cancel, "ann@example.com", &stored));
  model::Appointment other_organizer = stored;
  other_organizer.organizer = mime::Mailbox{std::nullopt, "someone@else"};
  EXPECT_FALSE(itip_sender_may_apply(*read_cancel, "boss@example.com", &other_organizer));

  // A reply that speaks for several attendees names no sender and applies nowhere.
  const auto crowd =
      parse_itip(vcal("METHOD:REPLY\r\nBEGIN:VEVENT\r\nUID:meet\r\nDTSTART:20250101T000000Z\r\n"
                      "ATTENDEE;PARTSTAT=ACCEPTED:mailto:ann@example.com\r\n"
                      "ATTENDEE;PARTSTAT=DECLINED:mailto:bob@example.com\r\nEND:VEVENT\r\n"),
                 0);
  ASSERT_TRUE(crowd);
  EXPECT_FALSE(crowd->sender);
  EXPECT_FALSE(itip_sender_may_apply(*crowd, "ann@example.com", nullptr));
}

}  // namespace
}  // namespace qm::formats
