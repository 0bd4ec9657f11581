#include "engine/state/calendar_view.h"

#include "engine/state/value_form.h"
#include "stored/enums.h"

namespace qm::base {

using namespace engine;

template <>
const StoredType& stored_type<CalendarMode>() {
  static const Enum<CalendarMode> type("CalendarMode",
                                       {"day", "workWeek", "week", "month", "schedule"});
  return type;
}

template <>
const StoredType& stored_type<DailyTaskList>() {
  static const Enum<DailyTaskList> type("DailyTaskList", {"normal", "minimized", "off"});
  return type;
}

template <>
const StoredType& stored_type<model::CalendarCurrentView>() {
  static const Enum<model::CalendarCurrentView> type("CalendarCurrentView",
                                                     {"calendar", "preview", "list", "active"});
  return type;
}

template <>
const StoredType& stored_type<model::CalendarColumn>() {
  static const Enum<model::CalendarColumn> type(
      "CalendarColumn",
      {"subject", "location", "start", "end", "recurrence", "categories", "calendar"});
  return type;
}

template <>
const StoredType& stored_type<CalendarViewState>() {
  using S = CalendarViewState;
  static const Record<S> type("CalendarViewState",
                              {
                                  field<&S::mode>("mode"),
                                  field<&S::date>("date"),
                                  field<&S::days>("days"),
                                  field<&S::time_scale>("timeScale"),
                                  field<&S::working_hours>("workingHours"),
                                  field<&S::overlay>("overlay"),
                                  field<&S::daily_task_list>("dailyTaskList"),
                                  field<&S::current>("current"),
                                  field<&S::sort>("sort"),
                                  field<&S::ascending>("ascending"),
                                  field<&S::reading_pane>("readingPane"),
                                  field<&S::tighter_spacing>("tighterSpacing"),
                              },
                              kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<NamedView>() {
  static const Record<NamedView> type("NamedView", {
                                                       field<&NamedView::name>("name"),
                                                       field<&NamedView::view>("view"),
                                                   });
  return type;
}

}  // namespace qm::base

namespace qm::engine {

std::expected<CalendarViewState, std::string> calendar_view_state_from_value(
    const base::JsonValue& value) {
  return state::from_value<CalendarViewState>(value);
}

std::expected<CalendarViewState, std::string> calendar_view_state_from_text(std::string_view text) {
  return state::from_text<CalendarViewState>(text);
}

base::JsonValue calendar_view_state_to_value(const CalendarViewState& state) {
  return state::value_of(state);
}

void write_calendar_view_state_fields(const CalendarViewState& state, std::string& out) {
  base::JsonWriter writer(out);
  base::write_stored(writer, state);
}

std::expected<NamedView, std::string> named_view_from_value(const base::JsonValue& value) {
  return state::from_value<NamedView>(value);
}

base::JsonValue named_view_to_value(const NamedView& view) {
  return state::value_of(view);
}

}  // namespace qm::engine
