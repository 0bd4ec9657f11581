#pragma once

// Rules, their conditions and actions, quick-step actions and the reminder state as the
// JSON values that commands take and give, and the `rules` of a rules file. The rule
// forms are the data set's own stored forms (stored/rules.h, stored/personal.h): one
// reader and one writer for both.
//
//   ReminderState {"dismissed": ["key", ...], "snoozed": {"key": unix seconds}}
//   (both may be missing; `dismissed` is a set, written sorted without repeats)

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "base/record.h"
#include "model/quick_step.h"
#include "model/rule.h"

namespace qm::engine {

struct ReminderState {
  std::vector<std::string> dismissed;  // ascending, without repeats
  std::map<std::string, int64_t> snoozed;

  friend bool operator==(const ReminderState&, const ReminderState&) = default;
};

// Each reader fails with the reader's message, which callers put after "`{argument}`: ".
std::expected<model::Rule, std::string> rule_from_value(const base::JsonValue& value);
std::expected<std::vector<model::RuleCondition>, std::string> rule_conditions_from_value(
    const base::JsonValue& value);
std::expected<std::vector<model::RuleAction>, std::string> rule_actions_from_value(
    const base::JsonValue& value);
std::expected<model::RuleAction, std::string> rule_action_from_value(const base::JsonValue& value);
base::JsonValue rule_to_value(const model::Rule& rule);

std::expected<model::QuickStepAction, std::string> quick_step_action_from_value(
    const base::JsonValue& value);
std::expected<std::vector<model::QuickStepAction>, std::string> quick_step_actions_from_value(
    const base::JsonValue& value);

// Repeated dismissed keys read as one.
std::expected<ReminderState, std::string> reminder_state_from_value(const base::JsonValue& value);
base::JsonValue reminder_state_to_value(const ReminderState& state);

}  // namespace qm::engine

namespace qm::base {
template <>
const StoredType& stored_type<engine::ReminderState>();
}  // namespace qm::base
