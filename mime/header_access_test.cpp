#include "mime/header_access.h"

#include <gtest/gtest.h>

namespace qm::mime {
namespace {

MimeMessage with(const std::string& headers) { return parse_message(headers + "\n"); }

TEST(HeaderAccess, Importance) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"Importance: Normal\nX-Priority: 1\n", std::nullopt},
      {"Importance: urgent\nX-Priority: 1 (Highest)\n", "high"},
      {"X-Priority: 3\nX-MSMail-Priority: High\n", std::nullopt},
      {"Priority: non-urgent\n", "low"},
      {"X-MSMail-Priority: Urgent\n", "high"},
      {"Priority: normal\nX-MSMail-Priority: low\n", "low"},
      {"X-Priority: 2 (High)\n", "high"},
      {"X-Priority: 5\n", "low"},
      {"importance: LOW\n", "low"},
      {"", std::nullopt},
  };
  for (const auto& [h, want] : cases) EXPECT_EQ(header_importance(with(h)), want) << h;
}

TEST(HeaderAccess, MessageIds) {
  using V = std::vector<std::string>;
  EXPECT_EQ(parse_message_ids("<a@x>\r\n <b@y>\t<c@z>"), (V{"a@x", "b@y", "c@z"}));
  EXPECT_EQ(parse_message_ids("< a @ x >"), V{"a@x"});
  EXPECT_EQ(parse_message_ids("a@x, b@y  c@z (comment)"), (V{"a@x", "b@y", "c@z"}));
  EXPECT_EQ(parse_message_ids("<a@x> <b@y"), V{"a@x"});
  EXPECT_EQ(parse_message_ids("<b@y"), V{"b@y"});
  EXPECT_EQ(parse_message_ids("<>"), V{});
  const MimeMessage m = with("Message-ID: <first@x>\nmessage-id: <second@x>\nReferences: <r1> <r2>\nREFERENCES: <r3>\n");
  EXPECT_EQ(header_message_id(m), "first@x");
  EXPECT_EQ(header_message_ids(m, "references"), (V{"r1", "r2", "r3"}));
  EXPECT_EQ(header_message_id(with("Message-ID: <>\nMessage-ID: <x@y>\n")), std::nullopt);
}

TEST(HeaderAccess, DateFromSubjectSender) {
  const MimeMessage m = with(
      "Date: not a date\nDate: Fri, 05 Jan 2024 10:00:00 +0100\n"
      "From: Team: Ann <ann@x>, bob@x;\nSender: Empty:;, s@x\n"
      "Subject:  =?utf-8?q?caf=C3=A9?= au lait  \nTo: a@x\nTo: G: b@x, c@x;\n");
  ASSERT_TRUE(header_date(m));
  EXPECT_EQ(header_date(m)->offset_min, 60);
  EXPECT_EQ(header_from(m), (Mailbox{"Ann", "ann@x"}));
  EXPECT_EQ(header_sender(m), (Mailbox{std::nullopt, "s@x"}));
  EXPECT_EQ(header_subject(m), "caf\xC3\xA9 au lait");
  EXPECT_EQ(header_mailboxes(m, "to").size(), 2u);
  const MimeMessage none = with("X: y\n");
  EXPECT_EQ(header_subject(none), "");
  EXPECT_EQ(header_date(none), std::nullopt);
  EXPECT_EQ(header_from(none), std::nullopt);
}

}  // namespace
}  // namespace qm::mime
