#include "model/header_text.h"

#include <gtest/gtest.h>

namespace qm::model {
namespace {

TEST(HeaderText, RebuiltFromTheItemWithoutBcc) {
  MailItem item;
  item.from = mime::Mailbox{"Ann Lee", "ann@x.org"};
  item.sender = mime::Mailbox{std::nullopt, "sec@x.org"};
  item.to = {{std::nullopt, "bob@x.org"}, {"", "carl@x.org"}};
  item.cc = {{"Dan", "dan@x.org"}};
  item.bcc = {{std::nullopt, "hidden@x.org"}};
  item.reply_to = {{std::nullopt, "back@x.org"}};
  item.subject = "Hello";
  item.message_id = "m1@x.org";
  item.in_reply_to = {"p1@x"};
  item.references = {"r1@x", "r2@x"};
  EXPECT_EQ(header_text(item),
            "From: Ann Lee <ann@x.org>\n"
            "Sender: sec@x.org\n"
            "To: bob@x.org,  <carl@x.org>\n"
            "Cc: Dan <dan@x.org>\n"
            "Reply-To: back@x.org\n"
            "Subject: Hello\n"
            "Message-ID: <m1@x.org>\n"
            "In-Reply-To: <p1@x>\n"
            "References: <r1@x> <r2@x>\n");
}

TEST(HeaderText, BareItemIsItsSubjectLine) {
  MailItem item;
  EXPECT_EQ(header_text(item), "Subject: \n");
  item.subject = "S";
  EXPECT_EQ(header_text(item), "Subject: S\n");
}

TEST(HeaderText, RawHeaderBlockEndsAtTheFirstBlankLine) {
  const struct {
    const char* name;
    std::string raw;
    std::string want;
  } cases[] = {
      {"LF LF before CR LF CR LF", "A: 1\n\nB: 2\r\n\r\nbody", "A: 1"},
      {"CR LF CR LF first", "A: 1\r\n folded\r\n\r\nB: 2\n\nx", "A: 1\r\n folded"},
      {"no blank line", "A: 1\nB: 2", "A: 1\nB: 2"},
      {"bad bytes replaced", "A: \xFF\n\n", "A: \xEF\xBF\xBD"},
      {"empty raw", "", ""},
  };
  for (const auto& c : cases) {
    MailItem item;
    item.subject = "ignored";
    item.raw = c.raw;
    EXPECT_EQ(header_text(item), c.want) << c.name;
  }
}

TEST(HeaderText, OnlyTheScannedPrefixOfRawIsRead) {
  MailItem item;
  item.raw = "A: " + std::string(kHeaderTextScanBytes, 'x') + "\n\nbody";
  EXPECT_EQ(header_text(item).size(), kHeaderTextScanBytes);
}

}  // namespace
}  // namespace qm::model
