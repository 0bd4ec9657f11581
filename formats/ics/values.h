#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// iCalendar DATE, DATE-TIME, UTC-OFFSET and DURATION values. The readers trim white space,
// accept any letter case and return nothing for text they refuse; none reports an error.
namespace qm::formats {

// A DATE or DATE-TIME value. Date: Unix seconds of 00:00 UTC of the day. Utc: an instant.
// Local: wall-clock seconds (the calendar fields counted as if they were UTC) with an
// optional TZID; without one it is a floating time.
struct IcsTime {
  enum class Kind { Date, Utc, Local };
  Kind kind = Kind::Date;
  int64_t seconds = 0;
  std::optional<std::string> tzid;

  friend bool operator==(const IcsTime&, const IcsTime&) = default;
};

// The number of exactly `count` (2 to 4) leading ASCII digits.
std::optional<int64_t> parse_digits(std::string_view text, size_t count);

// YYYYMMDD (hyphens anywhere ignored), years 1 to 9999.
std::optional<int64_t> parse_ics_date(std::string_view text);

// DATE "T" HHMM[SS] [fraction] ["Z"]: (seconds, is_utc). A second of 60 reads as 59.
std::optional<std::pair<int64_t, bool>> parse_ics_datetime(std::string_view text);

// A DATE when `value_param` is DATE or the text has no "T"; otherwise a DATE-TIME with the
// TZID (trimmed, outer quotes removed) kept for non-UTC values.
std::optional<IcsTime> parse_ics_time(std::string_view text,
                                      std::optional<std::string_view> value_param,
                                      std::optional<std::string_view> tzid_param);

// YYYYMMDDTHHMMSS of the UTC calendar fields, without "Z".
std::string format_ics_datetime(int64_t unix_seconds);

// [+-]HH[MM[SS]] with optional colons: minutes east of UTC.
std::optional<int32_t> parse_utc_offset(std::string_view text);

// [+-]P[nW][nD][T[nH][nM][nS]]: signed seconds; overflow is a refusal.
std::optional<int64_t> parse_ics_duration(std::string_view text);

// The DURATION text of signed seconds: P1W, P1DT1H, -PT15M, PT0S.
std::string format_ics_duration(int64_t seconds);

// Division rounding towards minus infinity (days of instants before 1970).
int64_t floor_div(int64_t a, int64_t b);

// The text without double quotes at either end.
std::string_view strip_outer_quotes(std::string_view text);

// A TZID as zone lookups compare it: trimmed, without outer double quotes and without
// leading slashes ("/Europe/Paris" names Europe/Paris).
std::string_view normalized_tzid(std::string_view tzid);

// Decimal digits after one optional "+", at most `max`; nothing otherwise.
std::optional<uint64_t> parse_unsigned_decimal(std::string_view text, uint64_t max);

// Saturating arithmetic on seconds.
int64_t add_sat(int64_t a, int64_t b);
int64_t sub_sat(int64_t a, int64_t b);

}  // namespace qm::formats
