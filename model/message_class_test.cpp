#include "model/message_class.h"

#include <gtest/gtest.h>

namespace qm::model {
namespace {

MailItem raw_item(std::string raw) {
  MailItem item;
  item.raw = std::move(raw);
  return item;
}

TEST(MessageClass, FromTheRawText) {
  const struct {
    const char* name;
    std::string raw;
    std::string_view want;
  } cases[] = {
      {"plain", "Subject: hi\n\nhello\n", "IPM.Note"},
      {"request", "Content-Type: TEXT/CALENDAR; METHOD=REQUEST\n\nBEGIN:VCALENDAR\n",
       "IPM.Schedule.Meeting.Request"},
      {"cancel wins over request", "Content-Type: text/calendar; method=request\n\nMETHOD:CANCEL\n",
       "IPM.Schedule.Meeting.Canceled"},
      {"reply", "Content-Type: text/calendar\n\nMETHOD:REPLY\n", "IPM.Schedule.Meeting.Resp"},
      {"counter", "Content-Type: text/calendar\n\nmethod:counter\n", "IPM.Schedule.Meeting.Resp"},
      {"calendar without method", "Content-Type: text/calendar\n\nBEGIN:VEVENT\n", "IPM.Note"},
      {"method without calendar", "Subject: x\n\nmethod:request\n", "IPM.Note"},
      {"read receipt beats delivery status",
       "Content-Type: multipart/report; report-type=disposition-notification\n\n"
       "message/delivery-status\n",
       "REPORT.IPM.Note.IPNRN"},
      {"quoted report type",
       "Content-Type: multipart/report; report-type=\"disposition-notification\"\n\n",
       "REPORT.IPM.Note.IPNRN"},
      {"failed delivery",
       "Content-Type: multipart/report; report-type=delivery-status\n\nAction: failed\n",
       "REPORT.IPM.Note.NDR"},
      {"delivered",
       "Content-Type: multipart/report; report-type=delivery-status\n\nAction: delivered\n",
       "REPORT.IPM.Note.DR"},
      {"report without marker goes on", "Content-Type: multipart/report\n\nmultipart/signed\n",
       "IPM.Note.SMIME.MultipartSigned"},
      {"signed quoted in the body", "Subject: x\n\nsee multipart/signed here\n",
       "IPM.Note.SMIME.MultipartSigned"},
      {"encrypted", "Content-Type: application/x-pkcs7-mime\n\n", "IPM.Note.SMIME"},
  };
  for (const auto& c : cases) EXPECT_EQ(message_class(raw_item(c.raw)), c.want) << c.name;
}

TEST(MessageClass, OnlyTheFirstMebibyteIsSearched) {
  const std::string head = "Content-Type: multipart/report; report-type=delivery-status\n\n";
  std::string raw = head + std::string(kMessageClassScanBytes - head.size() - 20, 'x');
  EXPECT_EQ(message_class(raw_item(raw + "Action: failed\n")), "REPORT.IPM.Note.NDR");
  raw += std::string(40, 'y');
  EXPECT_EQ(message_class(raw_item(raw + "Action: failed\n")), "REPORT.IPM.Note.DR");
}

TEST(MessageClass, WithoutRawOnlyTheRebuiltHeaderIsSearched) {
  MailItem item;
  item.attachments = {{"invite.ics", "text/calendar", 10, std::nullopt, false}};
  item.subject = "method:request";  // the rebuilt header text holds the subject
  EXPECT_EQ(message_class(item), "IPM.Schedule.Meeting.Request");
  item.subject = "Meeting";
  EXPECT_EQ(message_class(item), "IPM.Note");
  item.attachments = {{"x.ics", " Application/ICS ", 10, std::nullopt, false}};
  item.subject = "METHOD=Cancel";
  EXPECT_EQ(message_class(item), "IPM.Schedule.Meeting.Canceled");
}

TEST(MessageClass, DisplayNames) {
  EXPECT_EQ(class_display_name("ipm.schedule.meeting.request"), "Meeting Request");
  EXPECT_EQ(class_display_name("REPORT.IPM.NOTE.IPNRN"), "Read Receipt");
  EXPECT_EQ(class_display_name("IPM.Note.SMIME"), "Encrypted Message");
  EXPECT_EQ(class_display_name("IPM.Other"), "Message");
  EXPECT_EQ(class_display_name(""), "Message");
}

TEST(AutomaticReply, BySubjectOrHeaders) {
  const struct {
    const char* name;
    std::string subject;
    std::optional<std::string> raw;
    bool want;
  } cases[] = {
      {"auto: with blanks", "  AUTO: away", std::nullopt, true},
      {"out of office without colon", "Out of Office until May", std::nullopt, true},
      {"automatic reply needs its colon", "Automatic reply away", std::nullopt, false},
      {"automatic reply", "Automatic Reply: away", std::nullopt, true},
      {"autoreply", "autoreply: x", std::nullopt, true},
      {"plain", "Lunch?", std::nullopt, false},
      {"auto-submitted no", "Hi", "Auto-Submitted: NO\n\n", false},
      {"auto-submitted yes", "Hi", "Auto-Submitted: auto-replied\n\n", true},
      {"x-autoreply empty", "Hi", "X-Autoreply:\n\n", false},
      {"x-autorespond", "Hi", "X-Autorespond: 1\n\n", true},
      {"folded value", "Hi", "Auto-Submitted:\r\n  auto-generated\r\n\r\n", true},
      {"header in body only", "Hi", "Subject: x\n\nAuto-Submitted: yes\n", false},
      {"continuation after a line without colon is dropped", "Hi",
       "Auto-Submitted: no\nbogus line\n yes\n\n", false},
  };
  for (const auto& c : cases) {
    MailItem item;
    item.subject = c.subject;
    item.raw = c.raw;
    EXPECT_EQ(is_automatic_reply(item), c.want) << c.name;
  }
}

}  // namespace
}  // namespace qm::model
