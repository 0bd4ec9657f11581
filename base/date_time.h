#pragma once

#include <cstdint>
#include <optional>

// Instants and the proleptic Gregorian calendar (any year, year 0 exists, no leap seconds).
// Pure integer arithmetic: no time-zone database, no locale, no system calls.
namespace qm::base {

// A point in time with the UTC offset at which it was recorded:
// local time = unix + 60 * offset_min (negative west of Greenwich).
struct DateTime {
  int64_t unix = 0;        // seconds since 1970-01-01T00:00:00Z
  int32_t offset_min = 0;  // minutes east of UTC

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

inline constexpr int64_t kSecondsPerDay = 86400;

// Day numbers given to civil_from_days are clamped to +-2^50.
inline constexpr int64_t kMaxDayNumber = int64_t{1} << 50;
// Years accepted by days_from_civil and unix_from_civil: -2^40 to 2^40.
inline constexpr int64_t kMaxCivilYear = int64_t{1} << 40;
// 9999-12-31T23:59:59Z, the last second that four-digit-year formats can show.
inline constexpr int64_t kMaxUnixYear9999 = 253402300799;

struct CivilDate {
  int64_t year = 1970;
  uint8_t month = 1;  // 1 to 12
  uint8_t day = 1;    // 1 to 31

  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The calendar fields of an instant as message dates and the people reading them see them.
struct CivilDateTime {
  int32_t year = 1970;  // clamped to the 32-bit range
  uint8_t month = 1;    // 1 to 12
  uint8_t day = 1;      // 1 to 31
  uint8_t hour = 0;     // 0 to 23
  uint8_t minute = 0;   // 0 to 59
  uint8_t second = 0;   // 0 to 59
  uint8_t weekday = 3;  // 0 = Monday ... 6 = Sunday (1970-01-01 was a Thursday)

  friend bool operator==(const CivilDateTime&, const CivilDateTime&) = default;
};

// The calendar fields of an instant at some offset.
struct CivilTime {
  int64_t year = 1970;
  int64_t day_number = 0;  // days since 1970-01-01 of the local day
  uint8_t month = 1;
  uint8_t day = 1;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t weekday = 4;  // 0 = Sunday ... 6 = Saturday

  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

// Divisible by 4 and not by 100, or divisible by 400.
bool is_leap_year(int64_t year);

// 28 to 31; 0 for a month outside 1 to 12.
uint8_t days_in_month(int64_t year, uint8_t month);

// The day number (days since 1970-01-01) of a valid date; nothing when the month is not 1 to
// 12, the day is not 1 to days_in_month, or the year lies outside +-kMaxCivilYear.
std::optional<int64_t> days_from_civil(int64_t year, uint8_t month, uint8_t day);
std::optional<int64_t> days_from_civil(const CivilDate& date);

// The date of a day number, first clamped to +-kMaxDayNumber. Never fails.
CivilDate civil_from_days(int64_t day_number);

// 0 = Sunday ... 6 = Saturday (1970-01-01 was a Thursday, 4).
uint8_t weekday_from_days(int64_t day_number);

// unix + 60 * offset_min, saturating at the int64 limits instead of overflowing.
int64_t local_seconds(int64_t unix, int32_t offset_min);

// The local day of an instant at an offset: floor(local_seconds / 86400), so one second
// before the epoch is day -1.
int64_t local_day_number(int64_t unix, int32_t offset_min);

// Calendar fields of the instant as seen at `display_offset_min`; the instant's own
// offset_min is ignored. Total: extreme instants saturate.
CivilTime civil_from_unix(const DateTime& instant, int32_t display_offset_min);

// Calendar fields of the instant at the offset it was recorded with.
CivilTime local_civil_time(const DateTime& instant);

// Calendar fields of `unix` seen at `offset_min` (not limited; the local time saturates at
// the int64 limits). Callers pass the instant's own offset, 0 for UTC, or the user's zone.
CivilDateTime datetime_to_civil(int64_t unix, int32_t offset_min);

// The instant whose local time at `offset_min` has these fields, carrying that offset.
// Nothing for an invalid date, hour > 23, minute > 59, second > 59 (no leap seconds), or
// when the instant does not fit in int64 seconds.
std::optional<DateTime> unix_from_civil(int64_t year, uint8_t month, uint8_t day, uint8_t hour,
                                        uint8_t minute, uint8_t second, int32_t offset_min);
// The same from a record; its weekday is not read.
std::optional<DateTime> unix_from_civil(const CivilDateTime& fields, int32_t offset_min);

// The instant moved by a number of seconds or days, saturating at the int64 limits; the
// offset is kept.
DateTime add_seconds(const DateTime& instant, int64_t seconds);
DateTime add_days(const DateTime& instant, int64_t days);

// Unix seconds clamped to 1970-01-01 .. 9999-12-31T23:59:59, the range of instants that the
// store takes from clocks and file times.
int64_t clamp_unix_1970_to_9999(int64_t unix);

}  // namespace qm::base
