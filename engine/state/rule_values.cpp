#include "engine/state/rule_values.h"

#include <algorithm>

#include "engine/state/string_map_form.h"
#include "engine/state/value_form.h"
#include "stored/personal.h"
#include "stored/rules.h"

namespace qm::base {

template <>
const StoredType& stored_type<engine::ReminderState>() {
  using engine::ReminderState;
  static const Record<ReminderState> type(
      "ReminderState",
      {
          field<&ReminderState::dismissed>("dismissed"),
          field<&ReminderState::snoozed>("snoozed", &engine::state::string_map_type<int64_t>),
      },
      kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base

namespace qm::engine {

std::expected<model::Rule, std::string> rule_from_value(const base::JsonValue& value) {
  return state::from_value<model::Rule>(value);
}

std::expected<std::vector<model::RuleCondition>, std::string> rule_conditions_from_value(
    const base::JsonValue& value) {
  return state::from_value<std::vector<model::RuleCondition>>(value);
}

std::expected<std::vector<model::RuleAction>, std::string> rule_actions_from_value(
    const base::JsonValue& value) {
  return state::from_value<std::vector<model::RuleAction>>(value);
}

std::expected<model::RuleAction, std::string> rule_action_from_value(const base::JsonValue& value) {
  return state::from_value<model::RuleAction>(value);
}

base::JsonValue rule_to_value(const model::Rule& rule) {
  return state::value_of(rule);
}

std::expected<model::QuickStepAction, std::string> quick_step_action_from_value(
    const base::JsonValue& value) {
  return state::from_value<model::QuickStepAction>(value);
}

std::expected<std::vector<model::QuickStepAction>, std::string> quick_step_actions_from_value(
    const base::JsonValue& value) {
  return state::from_value<std::vector<model::QuickStepAction>>(value);
}

std::expected<ReminderState, std::string> reminder_state_from_value(const base::JsonValue& value) {
  auto state = state::from_value<ReminderState>(value);
  if (!state) return state;
  std::vector<std::string>& keys = state->dismissed;
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return state;
}

base::JsonValue reminder_state_to_value(const ReminderState& state) {
  ReminderState set = state;
  std::sort(set.dismissed.begin(), set.dismissed.end());
  set.dismissed.erase(std::unique(set.dismissed.begin(), set.dismissed.end()), set.dismissed.end());
  return state::value_of(set);
}

}  // namespace qm::engine
