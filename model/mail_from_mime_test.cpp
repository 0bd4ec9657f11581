#include "model/mail_from_mime.h"

#include <gtest/gtest.h>

#include "model/message_id.h"

namespace qm::model {
namespace {

const base::DateTime kFallback{1'600'000'000, 0};

MailItem item_of(const std::string& raw) {
  return mail_item_from_mime(mime::parse_message(raw), raw, kFallback);
}

// Headers only, LF line ends, then a short plain body.
MailItem item_with(const std::string& headers) {
  return item_of(headers + "\nbody\n");
}

TEST(NormalizeMessageId, StripsBlanksAndEveryBracket) {
  const std::pair<const char*, const char*> cases[] = {
      {"  <<abc@x.org>>  ", "abc@x.org"},
      {"abc@x.org", "abc@x.org"},
      {"<>", ""},
      {" < a@b > ", "a@b"},
      {"<a@b> >", "a@b>"},  // a blank between two closing brackets stops the removal
      {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(normalize_message_id(in), want) << in;
}

TEST(MailFromMime, ReceivedComesFromTheFirstReceivedHeaderElseDateElseFallback) {
  const std::string date = "Date: Mon, 30 Jun 2025 10:00:00 +0200\n";
  const struct {
    const char* name;
    std::string headers;
    int64_t received;
    int32_t offset;
    bool has_sent;
  } cases[] = {
      {"first received wins", "Received: from a by b; Tue, 1 Jul 2025 10:00:00 +0200\n" + date,
       1'751'356'800, 120, true},
      {"no semicolon, second ignored",
       "Received: from a by b\nReceived: by c; Wed, 2 Jul 2025 10:00:00 +0000\n" + date,
       1'751'270'400, 120, true},
      {"bad date after the last semicolon", "Received: from a; by b; not a date\n" + date,
       1'751'270'400, 120, true},
      {"neither", "Subject: x\n", kFallback.unix, 0, false},
  };
  for (const auto& c : cases) {
    const MailItem item = item_with(c.headers);
    EXPECT_EQ(item.received, (base::DateTime{c.received, c.offset})) << c.name;
    EXPECT_EQ(item.sent.has_value(), c.has_sent) << c.name;
  }
  EXPECT_EQ(item_with(date).sent, (base::DateTime{1'751'270'400, 120}));
}

TEST(MailFromMime, HeaderDrivenFields) {
  const MailItem item = item_with(
      "Keywords: Red; blue ,red,, Blue;Green\n"
      "X-Message-Flag:  Call back  \n"
      "X-Unsent:  1 \n"
      "Sensitivity: Company-Confidential\n"
      "Importance: high\n"
      "Message-ID:  <<id-1@x.org>> \n"
      "In-Reply-To: <p1@x> <p2@x>\n"
      "References: <r1@x>\nReferences: <r2@x> <r1@x>\n"
      "Subject: =?utf-8?q?Gr=C3=BC=C3=9Fe?=\n"
      "From: Ann <ann@x.org>\nSender: sec@x.org\n"
      "To: Team: Bob <bob@x.org>, carl@x.org;\nTo: dan@x.org\n"
      "Cc: eve@x.org\nBcc: fay@x.org\nReply-To: back@x.org\n");
  EXPECT_EQ(item.categories, (std::vector<std::string>{"Red", "blue", "Green"}));
  EXPECT_EQ(item.flag, FlagState(FlagState::Flagged{"Call back", {}, {}, {}}));
  EXPECT_TRUE(item.is_draft);
  EXPECT_EQ(item.sensitivity, Sensitivity::Confidential);
  EXPECT_EQ(item.importance, Importance::High);
  EXPECT_EQ(item.message_id, "id-1@x.org");
  EXPECT_EQ(item.in_reply_to, (std::vector<std::string>{"p1@x", "p2@x"}));
  EXPECT_EQ(item.references, (std::vector<std::string>{"r1@x", "r2@x", "r1@x"}));
  EXPECT_EQ(item.subject, "Gr\u00fc\u00dfe");
  EXPECT_EQ(item.from, (mime::Mailbox{"Ann", "ann@x.org"}));
  EXPECT_EQ(item.sender, (mime::Mailbox{std::nullopt, "sec@x.org"}));
  ASSERT_EQ(item.to.size(), 3u);  // the group's members, without its name
  EXPECT_EQ(item.to[0], (mime::Mailbox{"Bob", "bob@x.org"}));
  EXPECT_EQ(item.to[2].addr, "dan@x.org");
  EXPECT_EQ(item.cc.size(), 1u);
  EXPECT_EQ(item.bcc.size(), 1u);
  EXPECT_EQ(item.reply_to.size(), 1u);
  // What only the caller knows stays default.
  EXPECT_EQ(item.id, 0u);
  EXPECT_EQ(item.folder, 0u);
  EXPECT_FALSE(item.read);
  EXPECT_FALSE(item.blob);
  EXPECT_FALSE(item.conversation);
}

TEST(MailFromMime, HeaderValuesThatDoNotCount) {
  const struct {
    const char* headers;
    bool draft;
    bool flagged;
    Sensitivity sensitivity;
    bool has_id;
  } cases[] = {
      {"X-Unsent: true\nX-Message-Flag:   \nSensitivity: secret\nMessage-ID: <>\n", false, false,
       Sensitivity::Normal, false},
      {"X-Unsent: 01\nSensitivity: PRIVATE\n", false, false, Sensitivity::Private, false},
      {"X-Unsent: yes\nX-Message-Flag: x\nSensitivity: personal\n", false, true,
       Sensitivity::Personal, false},
  };
  for (const auto& c : cases) {
    const MailItem item = item_with(c.headers);
    EXPECT_EQ(item.is_draft, c.draft) << c.headers;
    EXPECT_EQ(std::holds_alternative<FlagState::Flagged>(item.flag), c.flagged) << c.headers;
    EXPECT_EQ(item.sensitivity, c.sensitivity) << c.headers;
    EXPECT_EQ(item.message_id.has_value(), c.has_id) << c.headers;
  }
}

TEST(MailFromMime, BodyFormatAndPreview) {
  const std::string alternative =
      "Content-Type: multipart/alternative; boundary=b\n\n--b\nContent-Type: text/plain\n\n"
      "plain  words\n--b\nContent-Type: text/html\n\n<p>html words</p>\n--b--\n";
  const MailItem both = item_of(alternative);
  EXPECT_EQ(both.body.format, BodyFormat::Html);
  EXPECT_TRUE(both.body.text && both.body.html);
  EXPECT_EQ(both.preview, "plain words");

  const MailItem html = item_of("Content-Type: text/html\n\n<p>only <b>html</b></p>\n");
  EXPECT_EQ(html.body.format, BodyFormat::Html);
  EXPECT_FALSE(html.body.text);
  EXPECT_EQ(html.preview, "only html");

  const MailItem plain = item_of("Subject: s\n\nhello\n");
  EXPECT_EQ(plain.body.format, BodyFormat::PlainText);
  EXPECT_FALSE(plain.body.html);
}

TEST(MailFromMime, AttachmentsAreDescribedNotKept) {
  const std::string raw =
      "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nsee file\n"
      "--b\nContent-Type: application/pdf\nContent-Disposition: attachment; filename=\"a.pdf\"\n"
      "Content-Transfer-Encoding: base64\n\nAAECAwQF\n--b--\n";
  const MailItem item = item_of(raw);
  ASSERT_EQ(item.attachments.size(), 1u);
  EXPECT_EQ(item.attachments[0].filename, "a.pdf");
  EXPECT_EQ(item.attachments[0].mime_type, "application/pdf");
  EXPECT_EQ(item.attachments[0].size, 6u);
  EXPECT_FALSE(item.attachments[0].is_inline);
  EXPECT_EQ(item.size, raw.size());
  EXPECT_EQ(item.raw, raw);
}

TEST(MailFromMime, EmptyInputGivesTheFallbackAndNoRaw) {
  const MailItem item = mail_item_from_mime(mime::parse_message(""), "", kFallback);
  EXPECT_EQ(item.received, kFallback);
  EXPECT_EQ(item.size, 0u);
  EXPECT_FALSE(item.raw);
  EXPECT_EQ(item.subject, "");
  EXPECT_EQ(item.preview, "");
  EXPECT_TRUE(item.to.empty());
}

}  // namespace
}  // namespace qm::model
