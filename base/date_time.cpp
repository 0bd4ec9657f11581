#include "base/date_time.h"

#include "base/saturating.h"

#include <algorithm>
#include <limits>

namespace qm::base {

namespace {

int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t floor_mod(int64_t a, int64_t b) {
  const int64_t r = a % b;
  return (r != 0 && (r < 0) != (b < 0)) ? r + b : r;
}

bool valid_date(int64_t year, uint8_t month, uint8_t day) {
  return year >= -kMaxCivilYear && year <= kMaxCivilYear && day >= 1 &&
         day <= days_in_month(year, month);
}

}  // namespace

bool is_leap_year(int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

uint8_t days_in_month(int64_t year, uint8_t month) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return is_leap_year(year) ? 29 : 28;
    default:
      return 0;
  }
}

std::optional<int64_t> days_from_civil(int64_t year, uint8_t month, uint8_t day) {
  if (!valid_date(year, month, day)) return std::nullopt;
  const int64_t y = month <= 2 ? year - 1 : year;
  const int64_t era = floor_div(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t m = month;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::optional<int64_t> days_from_civil(const CivilDate& date) {
  return days_from_civil(date.year, date.month, date.day);
}

CivilDate civil_from_days(int64_t day_number) {
  const int64_t z = std::clamp(day_number, -kMaxDayNumber, kMaxDayNumber) + 719468;
  const int64_t era = floor_div(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = era * 400 + yoe + (month <= 2 ? 1 : 0);
  return CivilDate{year, static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
}

uint8_t weekday_from_days(int64_t day_number) {
  return static_cast<uint8_t>(floor_mod(floor_mod(day_number, 7) + 4, 7));
}

int64_t local_seconds(int64_t unix, int32_t offset_min) {
  return saturating_add(unix, int64_t{offset_min} * 60);
}

int64_t local_day_number(int64_t unix, int32_t offset_min) {
  return floor_div(local_seconds(unix, offset_min), kSecondsPerDay);
}

CivilTime civil_from_unix(const DateTime& instant, int32_t display_offset_min) {
  const int64_t local = local_seconds(instant.unix, display_offset_min);
  const int64_t days = floor_div(local, kSecondsPerDay);
  const int64_t secs = floor_mod(local, kSecondsPerDay);
  const CivilDate date = civil_from_days(days);
  CivilTime t;
  t.year = date.year;
  t.day_number = days;
  t.month = date.month;
  t.day = date.day;
  t.hour = static_cast<uint8_t>(secs / 3600);
  t.minute = static_cast<uint8_t>(secs % 3600 / 60);
  t.second = static_cast<uint8_t>(secs % 60);
  t.weekday = weekday_from_days(days);
  return t;
}

CivilTime local_civil_time(const DateTime& instant) {
  return civil_from_unix(instant, instant.offset_min);
}

CivilDateTime datetime_to_civil(int64_t unix, int32_t offset_min) {
  const CivilTime t = civil_from_unix(DateTime{unix, offset_min}, offset_min);
  CivilDateTime c;
  c.year = static_cast<int32_t>(std::clamp<int64_t>(t.year, INT32_MIN, INT32_MAX));
  c.month = t.month;
  c.day = t.day;
  c.hour = t.hour;
  c.minute = t.minute;
  c.second = t.second;
  c.weekday = static_cast<uint8_t>((t.weekday + 6) % 7);
  return c;
}

std::optional<DateTime> unix_from_civil(int64_t year, uint8_t month, uint8_t day, uint8_t hour,
                                        uint8_t minute, uint8_t second, int32_t offset_min) {
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const std::optional<int64_t> days = days_from_civil(year, month, day);
  if (!days) return std::nullopt;
  int64_t local = 0;
  if (__builtin_mul_overflow(*days, kSecondsPerDay, &local)) return std::nullopt;
  if (__builtin_add_overflow(local, int64_t{hour} * 3600 + minute * 60 + second, &local)) {
    return std::nullopt;
  }
  int64_t unix = 0;
  if (__builtin_sub_overflow(local, int64_t{offset_min} * 60, &unix)) return std::nullopt;
  return DateTime{unix, offset_min};
}

std::optional<DateTime> unix_from_civil(const CivilDateTime& f, int32_t offset_min) {
  return unix_from_civil(f.year, f.month, f.day, f.hour, f.minute, f.second, offset_min);
}

DateTime add_seconds(const DateTime& instant, int64_t seconds) {
  return DateTime{saturating_add(instant.unix, seconds), instant.offset_min};
}

DateTime add_days(const DateTime& instant, int64_t days) {
  return add_seconds(instant, saturating_mul(days, kSecondsPerDay));
}

int64_t clamp_unix_1970_to_9999(int64_t unix) {
  return std::clamp<int64_t>(unix, 0, kMaxUnixYear9999);
}

}  // namespace qm::base
