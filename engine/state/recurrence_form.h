#pragma once

// The recurrence pattern a recurrence dialog collects, as the `recurrence` member of an
// appointment's fields, and its conversion into an RRULE.
//
//   {"pattern": "weekly", "interval": 1, "everyWeekday": false, "weekdays": [0],
//    "byWeekday": false, "day": 1, "ordinal": 1, "weekday": 0, "month": 1,
//    "end": "noEnd", "count": 10, "until": ""}
//
// Every member may be missing (default), none may be null; the array form lists them in
// this order and may end early. Weekdays are 0 (Monday) to 6 (Sunday).

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "base/record.h"

namespace qm::engine {

enum class RecurrencePattern : uint8_t { Daily, Weekly, Monthly, Yearly };
enum class RangeEnd : uint8_t { NoEnd, After, By };

struct RecurrenceForm {
  RecurrencePattern pattern = RecurrencePattern::Weekly;
  uint32_t interval = 1;
  bool every_weekday = false;
  std::vector<uint8_t> weekdays = {0};
  bool by_weekday = false;
  uint8_t day = 1;
  int8_t ordinal = 1;  // 1 to 4, -1 for the last
  uint8_t weekday = 0;
  uint8_t month = 1;
  RangeEnd end = RangeEnd::NoEnd;
  uint32_t count = 10;
  std::string until;  // "YYYY-MM-DD"

  friend bool operator==(const RecurrenceForm&, const RecurrenceForm&) = default;
};

std::expected<RecurrenceForm, std::string> read_recurrence_form(const base::JsonValue& value);

// The RRULE text (without "RRULE:") of the form, or the first message that stops it:
// "Choose at least one day of the week.", "Choose a month.", "Choose which weekday of the
// month.", "The day of the month must be between 1 and 31.", "The number of occurrences
// must be between 1 and 999.", "Enter the end date as YYYY-MM-DD.". The interval is brought
// into 1 to 999. An end date is a date for an all-day series, else the last second of
// that day at `offset_min` minutes east of UTC, in UTC.
std::expected<std::string, std::string> recurrence_rule_from_editor(const RecurrenceForm& form,
                                                                    bool all_day,
                                                                    int32_t offset_min);

}  // namespace qm::engine

namespace qm::base {
template <>
const StoredType& stored_type<engine::RecurrencePattern>();
template <>
const StoredType& stored_type<engine::RangeEnd>();
template <>
const StoredType& stored_type<engine::RecurrenceForm>();
}  // namespace qm::base
