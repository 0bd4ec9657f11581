#include "engine/state/format_rule.h"

#include <gtest/gtest.h>

#include "engine/testing/state_samples.h"

namespace qm::engine {
namespace {

TEST(FormatRuleForm, ReadsWithDefaultsAndRefusesNulls) {
  EXPECT_EQ(read_format_rule(testing::parse_json("{}")), FormatRule{});
  EXPECT_EQ(read_format_rule(testing::parse_json("[]")), FormatRule{});
  auto rule =
      read_format_rule(testing::parse_json(R"(["n", true, "custom", ["w"], {"italic": true}])"))
          .value();
  EXPECT_EQ(rule.condition.words, "w");
  EXPECT_TRUE(rule.font.italic);
  EXPECT_EQ(read_rule_font(testing::parse_json(R"({"strike": true, "x": {}})")).value().strike,
            true);

  struct Case {
    std::string_view text, error;
  };
  for (const Case& c : {
           Case{R"({"on": null})", "invalid type: null, expected a boolean"},
           Case{R"({"font": "bold"})", "invalid type: string \"bold\", expected struct RuleFont"},
           Case{R"({"condition": null})", "invalid type: null, expected struct CustomFilter"},
           Case{R"(["", false, "", {}, {}, 1])", "trailing characters"},
       }) {
    auto read = read_format_rule(testing::parse_json(c.text));
    EXPECT_EQ(read ? std::string() : read.error(), c.error) << c.text;
  }
  EXPECT_EQ(read_format_rule_map(R"({"kind":"a","kind":"b"})").error(),
            "duplicate field `kind` at line 1 column 18");
}

TEST(FormatRuleForm, WritesEveryMemberInOrder) {
  EXPECT_EQ(write_format_rule_fields(default_format_rules()[1]),
            R"({"name":"Overdue messages","on":true,"kind":"overdue","condition":{"words":"",)"
            R"("inBody":false,"from":"","sentTo":"","read":"","importance":"",)"
            R"("hasAttachments":false,"flagged":false,"category":"","days":0},)"
            R"("font":{"bold":false,"italic":false,"underline":false,"strike":false,)"
            R"("color":"#c42b1c"}})");
  testing::Sampler s(5);
  for (int i = 0; i < 200; ++i) {
    CustomFilter condition;
    condition.words = s.text();
    condition.days = s.number<uint32_t>();
    FormatRule rule{s.text(), s.flag(), s.text(), condition,
                    RuleFont{s.flag(), s.flag(), s.flag(), s.flag(), s.text()}};
    const std::string text = write_format_rule_fields(rule);
    auto back = read_format_rule_map(text);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(*back, rule);
    EXPECT_EQ(write_format_rule_fields(*back), text);
  }
}

TEST(FormatRuleChecks, TheViewCommandsMessagesAndCleanUps) {
  struct Case {
    std::string_view rules, error;
  };
  for (const Case& c : {
           Case{"{}", "`rules` must be a list"},
           Case{"[{}]", "a rule's kind is unread, overdue, expired or custom"},
           Case{"[5]", "a rule needs a name, a kind and a font"},
           Case{R"([{"on": null}])", "a rule needs a name, a kind and a font"},
           Case{R"([{"kind": "Unread"}])", "a rule's kind is unread, overdue, expired or custom"},
       }) {
    auto checked = checked_format_rules(testing::parse_json(c.rules));
    EXPECT_EQ(checked ? std::string() : checked.error(), c.error) << c.rules;
  }
  base::JsonArray many(33, testing::parse_json(R"({"kind": "unread"})"));
  EXPECT_EQ(checked_format_rules(base::JsonValue(many)).error(), "a view has at most 32 rules");

  auto cleaned = checked_format_rules(testing::parse_json(
      "[{\"kind\": \"unread\", \"name\": \" \\t \", \"font\": {\"color\": \" #ABCDEF \"}},"
      " {\"kind\": \"custom\", \"name\": \"a\\tb\", \"font\": {\"color\": \"#abc\"}},"
      " {\"kind\": \"expired\", \"name\": \"" +
      std::string(70, 'n') + "\", \"font\": {\"color\": \"#12345g\"}}]"));
  ASSERT_TRUE(cleaned.has_value()) << cleaned.error();
  ASSERT_TRUE(cleaned->has_value());
  const auto& rules = **cleaned;
  EXPECT_EQ(rules[0].name, "Untitled");
  EXPECT_EQ(rules[0].font.color, "#abcdef");
  EXPECT_EQ(rules[1].name, "ab");
  EXPECT_EQ(rules[1].font.color, "");
  EXPECT_EQ(rules[2].name, std::string(64, 'n'));
  EXPECT_EQ(rules[2].font.color, "");

  // The built-in list is kept as no list; an empty list stays a list.
  base::JsonArray built_in;
  for (const FormatRule& r : default_format_rules())
    built_in.push_back(base::read_json(write_format_rule_fields(r)).value());
  EXPECT_EQ(checked_format_rules(base::JsonValue(built_in)).value(), std::nullopt);
  EXPECT_EQ(checked_format_rules(testing::parse_json("[]")).value(), std::vector<FormatRule>());
}

}  // namespace
}  // namespace qm::engine
