#pragma once

// The fixed English date texts of the message list, reading pane, print-outs and rule
// descriptions, and the relative day behind the list's date column and its groups.
// Every function shows the instant at a display offset in minutes (the session's
// zone); the instant's own offset_min is ignored.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/date_time.h"

namespace qm::model {

// "Sunday" … "Saturday" and "Sun" … "Sat" for weekday 0 to 6 (taken modulo 7).
std::string_view weekday_name(uint8_t weekday);
std::string_view short_weekday_name(uint8_t weekday);
// "January" … "December" for month 1 to 12; the empty text for any other month.
std::string_view month_name(uint8_t month);

// How an item's local day relates to the local day of now. Weeks run Sunday to
// Saturday.
struct DayRelation {
  enum class Kind {
    Future,
    Today,
    Yesterday,
    ThisWeek,  // carries the item's weekday
    LastWeek,
    TwoWeeksAgo,
    ThreeWeeksAgo,
    LastMonth,  // earlier, but in the current or the previous calendar month
    Older
  };
  Kind kind = Kind::Today;
  uint8_t weekday = 0;  // 0 = Sunday; set for ThisWeek only

  friend bool operator==(const DayRelation&, const DayRelation&) = default;
};

DayRelation relative_day(const base::DateTime& item, const base::DateTime& now,
                         int32_t display_offset_min);

// The message list's arrange-by-date group header: "Today", "Yesterday", the weekday
// name, "Last Week", "Two Weeks Ago", "Three Weeks Ago", "Last Month", "Older",
// "Future".
std::string date_group_label(const DayRelation& relation);

// 1/2/2025
std::string format_date_short(const base::DateTime& instant, int32_t display_offset_min);
// 3:04 PM
std::string format_time(const base::DateTime& instant, int32_t display_offset_min);
// 1/2/2025 3:04 PM
std::string format_datetime_short(const base::DateTime& instant, int32_t display_offset_min);
// Thu 1/2/2025 3:04 PM
std::string format_weekday_datetime(const base::DateTime& instant, int32_t display_offset_min);
// Thursday, January 2, 2025
std::string format_date_long(const base::DateTime& instant, int32_t display_offset_min);
// Thursday, January 2, 2025 3:04 PM
std::string format_datetime_long(const base::DateTime& instant, int32_t display_offset_min);

// The message list's date column: the time for today, "Thu 3:04 PM" for yesterday and
// the rest of this week, "Thu 1/2" for last week, else (and for the future) the short
// date.
std::string format_list_date(const base::DateTime& item, const base::DateTime& now,
                             int32_t display_offset_min);

}  // namespace qm::model
