#include "engine/state/rule_values.h"

#include <gtest/gtest.h>

#include "engine/testing/state_samples.h"

namespace qm::engine {
namespace {

using testing::parse_json;

template <class T>
std::string error_of(const std::expected<T, std::string>& read) {
  return read ? std::string() : read.error();
}

TEST(RuleValues, ReadingRulesConditionsAndActions) {
  const std::string rule = R"({"id":1,"name":"n","enabled":true,"conditions":["HasAttachment",
      {"SizeBetween":[500,100]}],"actions":[{"Delete":null}],"exceptions":[],"extra":{"x":1}})";
  const model::Rule read = rule_from_value(parse_json(rule)).value();
  ASSERT_EQ(read.conditions.size(), 2u);
  EXPECT_EQ(std::get<model::cond::SizeBetween>(read.conditions[1]).low_kb, 500u);
  EXPECT_EQ(rule_from_value(rule_to_value(read)).value(), read);

  struct Case {
    std::string_view text, error;
  };
  for (const Case& c : {
           Case{R"({"id":1,"name":"n","enabled":true,"conditions":[],"actions":[]})",
                "missing field `exceptions`"},
           Case{R"({"enabled":true,"conditions":[],"actions":[],"exceptions":[]})",
                "missing field `id`"},
           Case{"[1]", "invalid length 1, expected struct Rule with 6 elements"},
           Case{"true", "invalid type: boolean `true`, expected struct Rule"},
       }) {
    EXPECT_EQ(error_of(rule_from_value(parse_json(c.text))), c.error) << c.text;
  }
  for (const Case& c : {
           Case{R"({"SizeBetween":[1]})",
                "invalid length 1, expected tuple variant RuleCondition::SizeBetween with 2 "
                "elements"},
           Case{R"({"SizeBetween":[1,2,3]})", ""},
       }) {
    const auto read_conditions =
        rule_conditions_from_value(parse_json("[" + std::string(c.text) + "]"));
    if (c.error.empty()) {
      EXPECT_FALSE(read_conditions.has_value()) << c.text;
    } else {
      EXPECT_EQ(error_of(read_conditions), c.error) << c.text;
    }
  }
  EXPECT_FALSE(rule_action_from_value(parse_json(R"("MoveTo")")).has_value());
  EXPECT_FALSE(rule_action_from_value(parse_json(R"({"Delete":null,"Print":null})")).has_value());
  EXPECT_TRUE(error_of(rule_action_from_value(parse_json(R"("markasread")")))
                  .starts_with("unknown variant `markasread`, expected one of `NewItemAlert`"));
  EXPECT_TRUE(rule_action_from_value(parse_json(R"({"MarkImportance":"High"})")).has_value());
  EXPECT_FALSE(rule_action_from_value(parse_json(R"({"MarkImportance":"high"})")).has_value());
  EXPECT_TRUE(rule_action_from_value(parse_json(R"({"FlagForFollowUp":["Follow up",0]})")));
  EXPECT_FALSE(rule_action_from_value(parse_json(R"({"DeferDelivery":4294967296})")));
  EXPECT_FALSE(rule_actions_from_value(parse_json(R"({"Delete":null})")).has_value());
}

TEST(QuickStepActions, ReadingEachForm) {
  EXPECT_TRUE(quick_step_action_from_value(parse_json(R"("Delete")")));
  EXPECT_TRUE(quick_step_action_from_value(parse_json(R"({"Delete":null})")));
  EXPECT_FALSE(quick_step_action_from_value(parse_json(R"("MoveTo")")));
  EXPECT_TRUE(quick_step_action_from_value(parse_json(R"({"MoveTo":null})")));
  EXPECT_TRUE(quick_step_action_from_value(parse_json(R"({"MoveTo":42})")));
  EXPECT_FALSE(quick_step_action_from_value(parse_json(R"({"MoveTo":-1})")));
  EXPECT_FALSE(quick_step_action_from_value(parse_json(R"({"MoveTo":"42"})")));
  EXPECT_FALSE(quick_step_action_from_value(parse_json(R"({"SetImportance":"high"})")));
  EXPECT_FALSE(quick_step_action_from_value(parse_json(R"("markread")")));
  EXPECT_EQ(quick_step_actions_from_value(parse_json("[]")).value().size(), 0u);
}

TEST(ReminderStateForm, ASetOfDismissedKeysAndSnoozeTimes) {
  EXPECT_EQ(reminder_state_from_value(parse_json("{}")).value(), ReminderState{});
  EXPECT_EQ(reminder_state_from_value(parse_json("[]")).value(), ReminderState{});
  const ReminderState s = reminder_state_from_value(
                              parse_json(R"({"dismissed":["b","a","b"],"snoozed":{"k":-5},"x":1})"))
                              .value();
  EXPECT_EQ(s.dismissed, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s.snoozed.at("k"), -5);
  EXPECT_EQ(reminder_state_to_value(s),
            parse_json(R"({"dismissed":["a","b"],"snoozed":{"k":-5}})"));
  for (std::string_view bad : {R"({"snoozed":{"k":1.5}})", R"({"snoozed":{"k":"1"}})",
                               R"({"dismissed":[1]})", R"([[],{},1])", "null"}) {
    EXPECT_FALSE(reminder_state_from_value(parse_json(bad)).has_value()) << bad;
  }
  testing::Sampler r(17);
  for (int i = 0; i < 100; ++i) {
    ReminderState state;
    state.dismissed = r.texts();
    for (const std::string& key : r.texts()) state.snoozed[key] = r.number<int64_t>();
    const base::JsonValue written = reminder_state_to_value(state);
    EXPECT_EQ(reminder_state_to_value(reminder_state_from_value(written).value()), written);
  }
}

}  // namespace
}  // namespace qm::engine
