#include "engine/rows/reading_header.h"

#include <gtest/gtest.h>

#include "engine/testing/view_samples.h"

namespace qm::engine {
namespace {

using namespace testing;

TEST(ReadingHeader, SenderDateAttachmentsAndCategories) {
  Session s = view_session();
  model::MailItem m = message(kInbox, "Budget", kNoon);
  m.sent = base::DateTime{kNoon - 3600, 120};
  m.cc = {address("c@x", "Cee"), address("d@x")};
  m.categories = {"Red category"};
  m.attachments = {{"a.pdf", "application/pdf", 0, std::nullopt, false},
                   {"logo.png", "image/png", 5, "logo", true},
                   {"big.zip", "application/zip", 1048577, std::nullopt, false}};
  const model::ItemId id = put(s, m);
  const ReadingHeader h = build_reading_header(s, id).value();
  EXPECT_EQ(h.from, "Alice Example <alice@example.com>");
  EXPECT_EQ(h.from_initials, "AE");
  EXPECT_EQ(h.to, "Me");
  EXPECT_EQ(h.cc, "Cee; d@x");
  EXPECT_EQ(h.date, "Wed 1/15/2025 11:00 AM");
  EXPECT_EQ(h.attachments, (std::vector<std::pair<std::string, std::string>>{
                               {"a.pdf", "0 bytes"}, {"big.zip", "1.1 MB"}}));
  EXPECT_EQ(h.categories, m.categories);
  EXPECT_FALSE(build_reading_header(s, 12345));

  m.is_draft = true;
  m.from.reset();
  const ReadingHeader draft = build_reading_header(s, put(s, m)).value();
  EXPECT_EQ(draft.date, "");
  EXPECT_EQ(draft.from, "");
  EXPECT_EQ(draft.from_initials, "");
  EXPECT_EQ(draft.persona_color, 0);
}

TEST(ReadingHeader, InitialsAndPersonaColours) {
  struct Case {
    std::optional<std::string> name;
    std::string address, initials;
  };
  for (const Case& c : {
           Case{"Ann Bee Cole", "x@y", "AC"},
           Case{"Smith, john", "x@y", "SJ"},
           Case{"--", "9lives@y", "9"},
           Case{std::nullopt, "  _x@y", "X"},
           Case{"\xC3\x9F"
                "ig",
                "x@y", "SS"},
           Case{"(Ann)", "..", ""},
       }) {
    EXPECT_EQ(name_initials(c.name, c.address), c.initials) << c.address;
  }
  EXPECT_EQ(persona_color(" Bob@Example.com "), persona_color("bob@example.com"));
  EXPECT_EQ(persona_color("   "), 5);
  EXPECT_LT(persona_color("a@b"), 16);
}

TEST(ReadingHeader, InfoBarLinesInOrder) {
  Session s = view_session();
  model::MailItem m = message(kInbox, "s", kNoon);
  model::FlagFlagged flag;
  flag.label = "  ";
  flag.due = base::DateTime{kNoon, 0};
  m.flag = flag;
  m.importance = model::Importance::Low;
  m.sensitivity = model::Sensitivity::Private;
  m.response = model::Forwarded{base::DateTime{kNoon, 0}};
  m.is_draft = true;
  EXPECT_EQ(info_bar_lines(s, m),
            (std::vector<std::string>{
                "This message has not been sent.", "Follow up. Due by Wednesday, January 15, 2025.",
                "This message was sent with Low importance.", "This message is marked Private.",
                "You forwarded this message on 1/15/2025 12:00 PM."}));
  m = message(kInbox, "s", kNoon);
  m.flag = model::FlagComplete{};
  m.response = model::RepliedAll{base::DateTime{kNoon, 0}};
  EXPECT_EQ(info_bar_lines(s, m),
            (std::vector<std::string>{"Completed.",
                                      "You replied to this message on 1/15/2025 12:00 PM."}));
}

std::string with_pictures(int pictures) {
  std::string raw =
      "From: a@x\r\nSubject: p\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/related; boundary=\"b\"\r\n\r\n"
      "--b\r\nContent-Type: text/html\r\n\r\n<p>hi</p>\r\n";
  for (int i = 0; i < pictures; ++i) {
    raw += "--b\r\nContent-Type: IMAGE/PNG\r\nContent-ID: <p" + std::to_string(i) +
           ">\r\nContent-Transfer-Encoding: base64\r\n\r\naGk=\r\n";
  }
  raw += "--b\r\nContent-Type: text/csv\r\nContent-ID: <table>\r\n\r\na,b\r\n--b--\r\n";
  return raw;
}

TEST(InlineImages, PicturesWithContentIdsUpTo32) {
  Session s = view_session();
  model::MailItem m = message(kInbox, "p", kNoon);
  m.raw = with_pictures(40);
  EXPECT_TRUE(inline_images(s, put(s, m)).empty());  // no attachment names a content id
  m.attachments = {{"p0.png", "image/png", 2, "p0", true}};
  const auto images = inline_images(s, put(s, m));
  ASSERT_EQ(images.size(), 32u);
  EXPECT_EQ(images[0], (std::pair<std::string, std::string>{"cid:p0", "hi"}));
  m.raw = " \r\n\t";
  EXPECT_TRUE(inline_images(s, put(s, m)).empty());
  EXPECT_TRUE(inline_images(s, 999999).empty());
}

}  // namespace
}  // namespace qm::engine
