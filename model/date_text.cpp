#include "model/date_text.h"

#include <fmt/format.h>

#include <array>

namespace qm::model {
namespace {

constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 7> kShortWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                            "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

using base::CivilTime;

std::string short_date(const CivilTime& t) {
  return fmt::format("{}/{}/{}", t.month, t.day, t.year);
}

std::string time_of_day(const CivilTime& t) {
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  return fmt::format("{}:{:02} {}", hour12, t.minute, t.hour < 12 ? "AM" : "PM");
}

std::string long_date(const CivilTime& t) {
  return fmt::format("{}, {} {}, {}", weekday_name(t.weekday), month_name(t.month), t.day, t.year);
}

// Calendar months since year 0 of a local day.
int64_t month_index(int64_t day_number) {
  const base::CivilDate d = base::civil_from_days(day_number);
  return d.year * 12 + d.month;
}

}  // namespace

std::string_view weekday_name(uint8_t weekday) {
  return kWeekdays[weekday % 7];
}
std::string_view short_weekday_name(uint8_t weekday) {
  return kShortWeekdays[weekday % 7];
}
std::string_view month_name(uint8_t month) {
  return month >= 1 && month <= 12 ? kMonths[month - 1] : std::string_view{};
}

DayRelation relative_day(const base::DateTime& item, const base::DateTime& now,
                         int32_t display_offset_min) {
  using Kind = DayRelation::Kind;
  const int64_t i = base::local_day_number(item.unix, display_offset_min);
  const int64_t n = base::local_day_number(now.unix, display_offset_min);
  if (i > n) return {Kind::Future, 0};
  if (i == n) return {Kind::Today, 0};
  if (i == n - 1) return {Kind::Yesterday, 0};
  const int64_t week_start = n - base::weekday_from_days(n);  // the Sunday of this week
  if (i >= week_start) return {Kind::ThisWeek, base::weekday_from_days(i)};
  if (i >= week_start - 7) return {Kind::LastWeek, 0};
  if (i >= week_start - 14) return {Kind::TwoWeeksAgo, 0};
  if (i >= week_start - 21) return {Kind::ThreeWeeksAgo, 0};
  const int64_t months_back = month_index(n) - month_index(i);
  return {months_back <= 1 ? Kind::LastMonth : Kind::Older, 0};
}

std::string date_group_label(const DayRelation& relation) {
  using Kind = DayRelation::Kind;
  switch (relation.kind) {
    case Kind::Future:
      return "Future";
    case Kind::Today:
      return "Today";
    case Kind::Yesterday:
      return "Yesterday";
    case Kind::ThisWeek:
      return std::string(weekday_name(relation.weekday));
    case Kind::LastWeek:
      return "Last Week";
    case Kind::TwoWeeksAgo:
      return "Two Weeks Ago";
    case Kind::ThreeWeeksAgo:
      return "Three Weeks Ago";
    case Kind::LastMonth:
      return "Last Month";
    case Kind::Older:
      break;
  }
  return "Older";
}

std::string format_date_short(const base::DateTime& instant, int32_t display_offset_min) {
  return short_date(base::civil_from_unix(instant, display_offset_min));
}

std::string format_time(const base::DateTime& instant, int32_t display_offset_min) {
  return time_of_day(base::civil_from_unix(instant, display_offset_min));
}

std::string format_datetime_short(const base::DateTime& instant, int32_t display_offset_min) {
  const CivilTime t = base::civil_from_unix(instant, display_offset_min);
  return short_date(t) + " " + time_of_day(t);
}

std::string format_weekday_datetime(const base::DateTime& instant, int32_t display_offset_min) {
  const CivilTime t = base::civil_from_unix(instant, display_offset_min);
  return fmt::format("{} {} {}", short_weekday_name(t.weekday), short_date(t), time_of_day(t));
}

std::string format_date_long(const base::DateTime& instant, int32_t display_offset_min) {
  return long_date(base::civil_from_unix(instant, display_offset_min));
}

std::string format_datetime_long(const base::DateTime& instant, int32_t display_offset_min) {
  const CivilTime t = base::civil_from_unix(instant, display_offset_min);
  return long_date(t) + " " + time_of_day(t);
}

std::string format_list_date(const base::DateTime& item, const base::DateTime& now,
                             int32_t display_offset_min) {
  const CivilTime t = base::civil_from_unix(item, display_offset_min);
  const int64_t i = t.day_number;
  const int64_t n = base::local_day_number(now.unix, display_offset_min);
  if (i == n) return time_of_day(t);
  if (i > n) return short_date(t);
  const int64_t week_start = n - base::weekday_from_days(n);
  if (i == n - 1 || i >= week_start)
    return fmt::format("{} {}", short_weekday_name(t.weekday), time_of_day(t));
  if (i >= week_start - 7)
    return fmt::format("{} {}/{}", short_weekday_name(t.weekday), t.month, t.day);
  return short_date(t);
}

}  // namespace qm::model
