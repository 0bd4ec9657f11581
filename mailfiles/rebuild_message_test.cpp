#include "mailfiles/rebuild_message.h"

#include <gtest/gtest.h>

#include "mime/header_access.h"
#include "mime/message.h"
#include "model/mail_from_mime.h"

namespace qm::mailfiles {
namespace {

model::MailItem sample() {
  model::MailItem item;
  item.from = mime::Mailbox{"Ann", "ann@x.org"};
  item.to = {{std::nullopt, "bob@x.org"}};
  item.cc = {{"Cy", "cy@x.org"}};
  item.bcc = {{std::nullopt, "hidden@x.org"}};
  item.subject = "Plans";
  item.message_id = "m1@x.org";
  item.in_reply_to = {"p@x.org"};
  item.references = {"r@x.org", "p@x.org"};
  item.received = base::DateTime{1'700'000'000, 60};
  item.importance = model::Importance::High;
  item.body.text = "plain body";
  item.body.html = "<p>html body</p>";
  item.attachments = {{"a.pdf", "application/pdf", 10, std::nullopt, false}};
  return item;
}

model::MailItem reparsed(const std::string& raw) {
  return model::mail_item_from_mime(mime::parse_message(raw), raw, base::DateTime{});
}

TEST(RebuildMessage, FieldsSurviveARoundTrip) {
  const model::MailItem item = sample();
  const model::MailItem back = reparsed(rebuild_message(item, RebuildFor::Keeping));
  EXPECT_EQ(back.sent, item.received);  // no sent time: the received time is the date
  EXPECT_EQ(back.from, item.from);
  EXPECT_EQ(back.to, item.to);
  EXPECT_EQ(back.cc, item.cc);
  EXPECT_EQ(back.subject, item.subject);
  EXPECT_EQ(back.message_id, item.message_id);
  EXPECT_EQ(back.in_reply_to, item.in_reply_to);
  EXPECT_EQ(back.references, item.references);
  EXPECT_EQ(back.importance, model::Importance::High);
  EXPECT_EQ(back.body.text, "plain body");
  EXPECT_EQ(back.body.html, "<p>html body</p>");
  EXPECT_TRUE(back.attachments.empty());  // attachments live only in the raw text
}

TEST(RebuildMessage, BlindCopiesAreNamedOnlyInCopiesKeptByTheUser) {
  const model::MailItem item = sample();
  EXPECT_EQ(reparsed(rebuild_message(item, RebuildFor::Keeping)).bcc, item.bcc);
  const std::string sent = rebuild_message(item, RebuildFor::Sending);
  EXPECT_TRUE(reparsed(sent).bcc.empty());
  EXPECT_EQ(sent.find("hidden@x.org"), std::string::npos);
}

TEST(RebuildMessage, DateAndImportanceChoices) {
  model::MailItem item = sample();
  item.sent = base::DateTime{1'600'000'000, -300};
  item.importance = model::Importance::Normal;
  const std::string raw = rebuild_message(item, RebuildFor::Keeping);
  const model::MailItem back = reparsed(raw);
  EXPECT_EQ(back.sent, item.sent);
  EXPECT_EQ(back.importance, model::Importance::Normal);
  const mime::MimeMessage parsed = mime::parse_message(raw);
  EXPECT_EQ(mime::find_header(parsed.headers, "Importance"), nullptr);
  EXPECT_EQ(mime::find_header(parsed.headers, "X-Priority"), nullptr);
}

}  // namespace
}  // namespace qm::mailfiles
