#include "search/item_fields.h"

#include <gtest/gtest.h>

#include "mime/mail_date.h"

namespace qm::search {
namespace {

mime::Mailbox box(std::string addr, std::optional<std::string> name = std::nullopt) {
  return mime::Mailbox{std::move(name), std::move(addr)};
}

TEST(ItemFields, MailCollectsSenderOnlyWhenItDiffers) {
  model::MailItem m;
  m.from = box("Ann@Example.com", "Ann");
  m.sender = box("ann@example.COM");
  EXPECT_EQ(collect_mail_fields(m).from, (std::vector<AddressPair>{{"Ann", "Ann@Example.com"}}));
  m.sender = box("assistant@example.com");
  EXPECT_EQ(collect_mail_fields(m).from.size(), 2u);
  m.from.reset();
  EXPECT_EQ(collect_mail_fields(m).from, (std::vector<AddressPair>{{"", "assistant@example.com"}}));
}

TEST(ItemFields, MailFlagsAttachmentsAndBody) {
  model::MailItem m;
  m.id = 7;
  m.folder = 3;
  m.received.unix = 1000;
  m.sent = base::DateTime{900, 60};
  m.size = 12345;
  m.flag = model::FlagState::Complete{};
  m.attachments = {{"logo.png", "image/png", 1, "c1", true}, {"", "text/plain", 1, {}, false}};
  m.body.text = std::string(300000, 'x');
  ItemFields f = collect_mail_fields(m);
  EXPECT_EQ(f.attachments, (std::vector<std::string>{"logo.png"}));
  EXPECT_TRUE(f.has_attachments);
  EXPECT_FALSE(f.flagged);
  EXPECT_EQ(f.sent, 900);
  EXPECT_EQ(f.date, 1000);
  EXPECT_EQ(f.body.size(), kMaxBodyBytes);
  m.flag = model::FlagState::Flagged{};
  m.attachments.pop_back();
  m.body.text = std::string(262143, 'x') + "é";
  f = collect_mail_fields(m);
  EXPECT_TRUE(f.flagged);
  EXPECT_FALSE(f.has_attachments);
  EXPECT_EQ(f.body.size(), 262143u);
}

TEST(ItemFields, OtherKinds) {
  model::Contact c;
  c.title = "Dr.";
  c.first_name = "Ann";
  c.company = "  Acme ";
  c.emails = {"ann@acme.test"};
  c.notes = "likes tea";
  c.department = "  ";
  c.phones = {{"Mobile", "555 1234"}, {"Home", ""}};
  const ItemFields cf = collect_contact_fields(c);
  EXPECT_EQ(cf.subject, "Dr. Ann Acme");
  EXPECT_EQ(cf.to, (std::vector<AddressPair>{{"", "ann@acme.test"}}));
  EXPECT_EQ(cf.body, "likes tea\n555 1234\n\n");
  EXPECT_EQ(cf.kind, ItemKind::Contact);
  EXPECT_TRUE(cf.read);

  model::Appointment a;
  a.subject = "Review";
  a.location = "   ";
  EXPECT_EQ(collect_appointment_fields(a).subject, "Review");
  a.location = "Room 4";
  EXPECT_EQ(collect_appointment_fields(a).subject, "Review Room 4");

  model::Note n;
  n.text = "Shopping\r\nmilk";
  EXPECT_EQ(collect_note_fields(n).subject, "Shopping");
  n.text = "";
  EXPECT_EQ(collect_note_fields(n).subject, "");

  model::Task t;
  t.start = base::DateTime{50, 0};
  EXPECT_EQ(collect_task_fields(t).date, 50);
  t.due = base::DateTime{70, 0};
  EXPECT_EQ(collect_task_fields(t).date, 70);
}

TEST(ItemFields, ExpiryComesFromTheFirstExpiryHeader) {
  const int64_t first = mime::parse_mail_date("Tue, 1 Oct 2024 10:00:00 +0000")->unix;
  struct Case {
    std::string raw;
    std::optional<int64_t> expiry;
  } cases[] = {
      {"Subject: x\r\nExpiry-Date: Tue, 1 Oct 2024\r\n  10:00:00 +0000\r\nExpires: Wed, 2 Oct "
       "2024 10:00:00 +0000\r\n\r\nbody",
       first},
      {"Subject: x\r\n\r\nExpires: Tue, 1 Oct 2024 10:00:00 +0000\r\n", std::nullopt},
      {"X-Pad: " + std::string(70000, 'p') + "\r\nExpires: Tue, 1 Oct 2024 10:00:00 +0000\r\n",
       std::nullopt},
      {"EXPIRES: not a date\r\n\r\n", std::nullopt},
      {"expires: Tue, 1 Oct 2024 10:00:00 +0000", first},
  };
  for (const auto& c : cases) EXPECT_EQ(message_expiry(c.raw), c.expiry) << c.raw.substr(0, 40);
}

TEST(ItemFields, FieldTextsOfOneBit) {
  ItemFields f;
  f.subject = "s";
  f.from = {{"", "a@x"}};
  f.attachments = {"a.pdf", ""};
  EXPECT_EQ(field_texts(f, kFieldFrom), (std::vector<std::string>{" a@x"}));
  EXPECT_EQ(field_texts(f, kFieldAttachments), (std::vector<std::string>{"a.pdf", ""}));
  EXPECT_TRUE(field_texts(f, 6).empty());
  EXPECT_TRUE(field_texts(f, 0).empty());
  EXPECT_TRUE(field_texts(f, 64).empty());
}

}  // namespace
}  // namespace qm::search
