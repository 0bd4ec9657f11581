#pragma once

// How the calendar module shows its calendars, as the `view` of the calendar view
// commands, inside a calendar folder's properties and inside a named view.
//
//   {"mode": "month", "date": "", "days": 1, "timeScale": 30, "workingHours": false,
//    "overlay": false, "dailyTaskList": "normal", "current": "calendar", "sort": "start",
//    "ascending": true, "readingPane": "Off", "tighterSpacing": false}
//
// Every member may be missing (default); the array form lists them in this order and may
// end early. Values are not checked here: the view commands make them valid.
// NamedView {"name": text, "view": CalendarViewState}: both required.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/json_value.h"
#include "base/record.h"
#include "model/view_settings.h"

namespace qm::engine {

enum class CalendarMode : uint8_t { Day, WorkWeek, Week, Month, Schedule };
enum class DailyTaskList : uint8_t { Normal, Minimized, Off };

struct CalendarViewState {
  CalendarMode mode = CalendarMode::Month;
  std::string date;  // "YYYY-MM-DD"; empty for today
  uint8_t days = 1;
  uint8_t time_scale = 30;
  bool working_hours = false;
  bool overlay = false;
  DailyTaskList daily_task_list = DailyTaskList::Normal;
  model::CalendarCurrentView current = model::CalendarCurrentView::Calendar;
  model::CalendarColumn sort = model::CalendarColumn::Start;
  bool ascending = true;
  model::ReadingPanePos reading_pane = model::ReadingPanePos::Off;
  bool tighter_spacing = false;

  friend bool operator==(const CalendarViewState&, const CalendarViewState&) = default;
};

struct NamedView {
  std::string name;
  CalendarViewState view;

  friend bool operator==(const NamedView&, const NamedView&) = default;
};

std::expected<CalendarViewState, std::string> calendar_view_state_from_value(
    const base::JsonValue& value);
// Errors carry line and column.
std::expected<CalendarViewState, std::string> calendar_view_state_from_text(std::string_view text);
base::JsonValue calendar_view_state_to_value(const CalendarViewState& state);
// Appends the compact text of all twelve members.
void write_calendar_view_state_fields(const CalendarViewState& state, std::string& out);

std::expected<NamedView, std::string> named_view_from_value(const base::JsonValue& value);
base::JsonValue named_view_to_value(const NamedView& view);

}  // namespace qm::engine

namespace qm::base {
template <>
const StoredType& stored_type<engine::CalendarMode>();
template <>
const StoredType& stored_type<engine::DailyTaskList>();
template <>
const StoredType& stored_type<model::CalendarCurrentView>();
template <>
const StoredType& stored_type<model::CalendarColumn>();
template <>
const StoredType& stored_type<engine::CalendarViewState>();
template <>
const StoredType& stored_type<engine::NamedView>();
}  // namespace qm::base
