#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ics/values.h"

namespace qm::formats {

enum class Frequency : uint8_t { Daily, Weekly, Monthly, Yearly };

// Monday 0 ... Sunday 6.
using Weekday = uint8_t;

struct WeekdayNum {
  int32_t ordinal = 0;  // 0 every such weekday; 1 the first; -1 the last
  Weekday weekday = 0;

  friend bool operator==(const WeekdayNum&, const WeekdayNum&) = default;
};

struct RuleUntil {
  IcsTime::Kind kind = IcsTime::Kind::Date;
  int64_t seconds = 0;  // as in IcsTime: 00:00 UTC of a date, wall-clock or Unix seconds

  friend bool operator==(const RuleUntil&, const RuleUntil&) = default;
};

// A parsed RRULE value. Lists keep first-seen order without duplicates; empty means absent.
struct RecurrenceRule {
  Frequency freq = Frequency::Daily;
  uint32_t interval = 1;  // 1 to 10000
  std::optional<uint32_t> count;
  std::optional<RuleUntil> until;
  std::vector<WeekdayNum> by_day;
  std::vector<int32_t> by_month_day;
  std::vector<uint8_t> by_month;
  std::vector<int32_t> by_year_day;
  std::vector<int32_t> by_week_no;
  std::vector<int32_t> by_set_pos;
  Weekday wkst = 0;

  friend bool operator==(const RecurrenceRule&, const RecurrenceRule&) = default;
};

// The rule of an RRULE value (a leading "RRULE:" is allowed), or the first refusal:
// "missing FREQ", "unknown FREQ `…`", "FREQ=… is not supported", "bad INTERVAL",
// "bad COUNT", "bad UNTIL", "bad WKST", "bad list value `…`".
std::expected<RecurrenceRule, std::string> parse_rrule(std::string_view text);

// The RRULE value text, without "RRULE:".
std::string format_rrule(const RecurrenceRule& rule);

// "MO" ... "SU".
std::string_view weekday_code(Weekday day);

}  // namespace qm::formats
