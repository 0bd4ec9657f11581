#include "engine/state/recurrence_form.h"

#include <algorithm>

#include "base/date_time.h"
#include "engine/state/value_form.h"
#include "formats/ics/rrule.h"

namespace qm::base {

using namespace engine;

namespace {

// A signed 8-bit number, -128 to 127.
const StoredType& i8_type() {
  static const CustomType<int8_t> type(
      [](JsonReader& in, int8_t& out) {
        int64_t wide = 0;
        if (!read_stored(in, wide)) return false;
        if (wide < -128 || wide > 127)
          return in.fail("invalid value: integer `" + std::to_string(wide) + "`, expected i8");
        out = static_cast<int8_t>(wide);
        return true;
      },
      [](JsonWriter& out, const int8_t& value) { return out.write_int(value); });
  return type;
}

}  // namespace

template <>
const StoredType& stored_type<RecurrencePattern>() {
  static const Enum<RecurrencePattern> type("Pattern", {"daily", "weekly", "monthly", "yearly"});
  return type;
}

template <>
const StoredType& stored_type<RangeEnd>() {
  static const Enum<RangeEnd> type("RangeEnd", {"noEnd", "after", "by"});
  return type;
}

template <>
const StoredType& stored_type<RecurrenceForm>() {
  using F = RecurrenceForm;
  static const Record<F> type("RecurrenceForm",
                              {
                                  field<&F::pattern>("pattern"),
                                  field<&F::interval>("interval"),
                                  field<&F::every_weekday>("everyWeekday"),
                                  field<&F::weekdays>("weekdays"),
                                  field<&F::by_weekday>("byWeekday"),
                                  field<&F::day>("day"),
                                  field<&F::ordinal>("ordinal", &i8_type),
                                  field<&F::weekday>("weekday"),
                                  field<&F::month>("month"),
                                  field<&F::end>("end"),
                                  field<&F::count>("count"),
                                  field<&F::until>("until"),
                              },
                              kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base

namespace qm::engine {
namespace {

// The day number of a "YYYY-MM-DD" at the start of the text (what follows is ignored).
std::optional<int64_t> end_day(std::string_view text) {
  auto digits = [&](size_t at, size_t n) -> std::optional<int64_t> {
    if (text.size() < at + n) return std::nullopt;
    int64_t v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  const auto year = digits(0, 4);
  const auto month = digits(5, 2);
  const auto day = digits(8, 2);
  if (!year || !month || !day || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 ||
      *day > base::days_in_month(*year, static_cast<uint8_t>(*month)))
    return std::nullopt;
  return base::days_from_civil(*year, static_cast<uint8_t>(*month), static_cast<uint8_t>(*day));
}

}  // namespace

std::expected<RecurrenceForm, std::string> read_recurrence_form(const base::JsonValue& value) {
  return state::from_value<RecurrenceForm>(value);
}

std::expected<std::string, std::string> recurrence_rule_from_editor(const RecurrenceForm& form,
                                                                    bool all_day,
                                                                    int32_t offset_min) {
  formats::RecurrenceRule rule;
  rule.interval = std::clamp<uint32_t>(form.interval, 1, 999);
  const bool by_month =
      form.pattern == RecurrencePattern::Monthly || form.pattern == RecurrencePattern::Yearly;
  switch (form.pattern) {
    case RecurrencePattern::Daily:
      if (form.every_weekday) {
        rule.freq = formats::Frequency::Weekly;
        rule.interval = 1;
        for (uint8_t d = 0; d < 5; ++d) rule.by_day.push_back({0, d});
      } else {
        rule.freq = formats::Frequency::Daily;
      }
      break;
    case RecurrencePattern::Weekly: {
      rule.freq = formats::Frequency::Weekly;
      std::vector<uint8_t> days;
      for (uint8_t d : form.weekdays) {
        if (d <= 6) days.push_back(d);
      }
      std::sort(days.begin(), days.end());
      days.erase(std::unique(days.begin(), days.end()), days.end());
      if (days.empty()) return std::unexpected("Choose at least one day of the week.");
      for (uint8_t d : days) rule.by_day.push_back({0, d});
      break;
    }
    case RecurrencePattern::Monthly:
      rule.freq = formats::Frequency::Monthly;
      break;
    case RecurrencePattern::Yearly:
      rule.freq = formats::Frequency::Yearly;
      if (form.month < 1 || form.month > 12) return std::unexpected("Choose a month.");
      rule.by_month.push_back(form.month);
      break;
  }
  if (by_month && form.by_weekday) {
    const bool ordinal_ok = (form.ordinal >= 1 && form.ordinal <= 4) || form.ordinal == -1;
    if (form.weekday > 6 || !ordinal_ok)
      return std::unexpected("Choose which weekday of the month.");
    rule.by_day.push_back({form.ordinal, form.weekday});
  } else if (by_month) {
    if (form.day < 1 || form.day > 31)
      return std::unexpected("The day of the month must be between 1 and 31.");
    rule.by_month_day.push_back(form.day);
  }
  switch (form.end) {
    case RangeEnd::NoEnd:
      break;
    case RangeEnd::After:
      if (form.count < 1 || form.count > 999)
        return std::unexpected("The number of occurrences must be between 1 and 999.");
      rule.count = form.count;
      break;
    case RangeEnd::By: {
      const auto day = end_day(form.until);
      if (!day) return std::unexpected("Enter the end date as YYYY-MM-DD.");
      if (all_day) {
        rule.until = formats::RuleUntil{formats::IcsTime::Kind::Date, *day * 86400};
      } else {
        rule.until = formats::RuleUntil{formats::IcsTime::Kind::Utc,
                                        (*day + 1) * 86400 - int64_t{offset_min} * 60 - 1};
      }
      break;
    }
  }
  return formats::format_rrule(rule);
}

}  // namespace qm::engine
