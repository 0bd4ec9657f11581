#include "engine/state/custom_filter.h"

#include <gtest/gtest.h>

#include "engine/session.h"
#include "engine/testing/state_samples.h"
#include "model/default_data_set.h"

namespace qm::engine {
namespace {

std::string read_error(std::string_view text) {
  auto filter = custom_filter_from_value(testing::parse_json(text));
  return filter ? std::string() : filter.error();
}

TEST(CustomFilterForm, ReadsObjectsAndArraysWithDefaults) {
  EXPECT_EQ(custom_filter_from_value(testing::parse_json("{}")), CustomFilter{});
  EXPECT_EQ(custom_filter_from_value(testing::parse_json("[]")), CustomFilter{});
  auto two = custom_filter_from_value(testing::parse_json(R"(["budget", true])")).value();
  EXPECT_EQ(two.words, "budget");
  EXPECT_TRUE(two.in_body);
  EXPECT_EQ(
      custom_filter_from_value(testing::parse_json(R"({"days": 40000, "other": [null]})"))->days,
      40000u);

  struct Case {
    std::string_view text, error;
  };
  for (const Case& c : {
           Case{R"({"days": -1})", "invalid value: integer `-1`, expected u32"},
           Case{R"({"days": 1.5})", "invalid type: floating point `1.5`, expected u32"},
           Case{R"({"days": null})", "invalid type: null, expected u32"},
           Case{R"({"words": null})", "invalid type: null, expected a string"},
           Case{"[\"\",false,\"\",\"\",\"\",\"\",false,false,\"\",0,1]", "trailing characters"},
           Case{R"("x")", "invalid type: string \"x\", expected struct CustomFilter"},
       }) {
    EXPECT_EQ(read_error(c.text), c.error) << c.text;
  }
  auto twice = base::read_stored_text<CustomFilter>(R"({"words":"a","words":"b"})");
  ASSERT_FALSE(twice.has_value());
  EXPECT_EQ(twice.error().message, "duplicate field `words`");
}

TEST(CustomFilterForm, GeneratedFiltersRoundTripToTheSameBytes) {
  testing::Sampler s(11);
  for (int i = 0; i < 300; ++i) {
    CustomFilter f{s.text(), s.flag(), s.text(), s.text(), s.text(),
                   s.text(), s.flag(), s.flag(), s.text(), s.number<uint32_t>()};
    const std::string first = base::to_stored_text(f).value();
    auto back = base::read_stored_text<CustomFilter>(first);
    ASSERT_TRUE(back.has_value()) << first;
    EXPECT_EQ(*back, f);
    EXPECT_EQ(base::to_stored_text(*back).value(), first);
    const CustomFilter normal = normalise_custom_filter(f);
    EXPECT_EQ(normalise_custom_filter(normal), normal);
  }
}

TEST(CustomFilterForm, NormalisingCleansTextsAndDropsUnknownWords) {
  CustomFilter f;
  f.words = "  \x01 Budget\tQ3 \x7f ";
  f.read = "Unread";
  f.importance = "high";
  f.category = std::string(300, 'c');
  f.days = 40000;
  const CustomFilter n = normalise_custom_filter(f);
  // White space that a removed control character exposed goes too.
  EXPECT_EQ(n.words, "BudgetQ3");
  EXPECT_EQ(n.read, "");
  EXPECT_EQ(n.importance, "high");
  EXPECT_EQ(n.category.size(), 256u);
  EXPECT_EQ(n.days, 36500u);
}

model::MailItem message() {
  model::MailItem m;
  m.subject = "q3 BUDGET review";
  m.from = mime::Mailbox{std::nullopt, "alice@example.com"};
  m.sender = mime::Mailbox{"Bob Sender", "bob@example.com"};
  m.to = {mime::Mailbox{std::nullopt, "carol@example.com"}};
  m.bcc = {mime::Mailbox{std::nullopt, "dave@example.com"}};
  m.categories = {"Red Category"};
  m.received.unix = 1'000'000 - 86400;
  m.body.text = "the body mentions Forecast";
  return m;
}

TEST(CustomFilterMatch, EachTestOnItsOwn) {
  Session session(model::create_default_mailbox("Test"));
  session.clock = base::DateTime{1'000'000, 0};
  model::MailItem inline_only = message();
  inline_only.attachments.push_back(model::AttachmentMeta{});
  inline_only.attachments.back().is_inline = true;
  model::MailItem complete = message();
  complete.flag = model::FlagComplete{};
  model::MailItem follow_up = message();
  follow_up.flag = model::FlagFlagged{};
  model::MailItem older = message();
  older.received.unix -= 1;
  model::MailItem anonymous = message();
  anonymous.from.reset();
  anonymous.sender.reset();

  struct Case {
    std::string_view filter;
    const model::MailItem* item;
    bool passes;
  };
  const model::MailItem base = message();
  const Case cases[] = {
      {"{}", &base, true},
      {R"({"words": "  Budget   Q3 "})", &base, true},
      {R"({"words": "budget forecast"})", &base, false},
      {R"({"words": "budget forecast", "inBody": true})", &base, true},
      {R"({"inBody": true})", &base, true},
      {R"({"from": "nobody; SENDER"})", &base, true},
      {R"({"from": "; , ;"})", &base, false},
      {R"({"from": "alice"})", &anonymous, false},
      {R"({"sentTo": "carol"})", &base, true},
      {R"({"sentTo": "dave"})", &base, false},
      {R"({"read": "unread"})", &base, true},
      {R"({"read": "read"})", &base, false},
      {R"({"importance": "normal"})", &base, true},
      {R"({"importance": "high"})", &base, false},
      {R"({"hasAttachments": true})", &inline_only, false},
      {R"({"flagged": true})", &base, false},
      {R"({"flagged": true})", &complete, false},  // a finished flag is not "flagged"
      {R"({"flagged": true})", &follow_up, true},
      {R"({"category": " red category "})", &base, true},
      {R"({"category": "blue"})", &base, false},
      {R"({"days": 1})", &base, true},
      {R"({"days": 1})", &older, false},
  };
  for (const Case& c : cases) {
    const CustomFilter filter = custom_filter_from_value(testing::parse_json(c.filter)).value();
    EXPECT_EQ(custom_filter_matches(filter, session, *c.item), c.passes) << c.filter;
  }
}

TEST(CustomFilterSummary, PartsInOrder) {
  struct Case {
    std::string_view filter, summary;
  };
  for (const Case& c : {
           Case{"{}", "Off"},
           Case{R"({"inBody": true})", "Off"},
           Case{R"({"words": "budget", "inBody": true, "flagged": true, "days": 7})",
                "\"budget\" in the subject or body, flagged, received in the last 7 days"},
           Case{R"({"words": "a", "from": "b", "sentTo": "c", "read": "read", "importance": "low",
                "hasAttachments": true, "category": "d"})",
                "\"a\" in the subject, from b, sent to c, read, low importance, with attachments, "
                "category d"},
       }) {
    EXPECT_EQ(
        describe_custom_filter(custom_filter_from_value(testing::parse_json(c.filter)).value()),
        c.summary);
  }
}

}  // namespace
}  // namespace qm::engine
