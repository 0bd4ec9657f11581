// Rules, quick-step actions, reminder state, recurrence patterns and calendar view states
// as JSON values: no crash; a rule that reads writes a value that reads back equal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json_value_reader.h"
#include "engine/state/calendar_view.h"
#include "engine/state/recurrence_form.h"
#include "engine/state/rule_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const auto value = base::read_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  if (const auto rule = engine::rule_from_value(*value)) {
    const auto back = engine::rule_from_value(engine::rule_to_value(*rule));
    if (!back || !(*back == *rule)) std::abort();
  }
  (void)engine::quick_step_actions_from_value(*value);
  if (const auto state = engine::reminder_state_from_value(*value)) {
    const auto back = engine::reminder_state_from_value(engine::reminder_state_to_value(*state));
    if (!back || !(*back == *state)) std::abort();
  }
  if (const auto form = engine::read_recurrence_form(*value)) {
    (void)engine::recurrence_rule_from_editor(*form, false, 60);
  }
  (void)engine::calendar_view_state_from_value(*value);
  return 0;
}
