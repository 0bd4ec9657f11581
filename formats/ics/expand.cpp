#include "formats/ics/expand.h"

#include <algorithm>
#include <limits>

#include "formats/ics/values.h"

namespace qm::formats {
namespace {

constexpr int64_t kDay = base::kSecondsPerDay;
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
// 9999-12-31 as a day number.
constexpr int64_t kLastDay = 2932896;

int64_t mod7(int64_t a) {
  return ((a % 7) + 7) % 7;
}

Weekday weekday_of(int64_t day) {
  return static_cast<Weekday>(mod7(day + 3));
}

int64_t day_of(int64_t year, int month, int day) {
  return *base::days_from_civil(year, static_cast<uint8_t>(month), static_cast<uint8_t>(day));
}

int year_length(int64_t year) {
  return base::is_leap_year(year) ? 366 : 365;
}

bool holds(const auto& list, auto value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool day_passes_filters(const RecurrenceRule& rule, int64_t day, bool weekdays) {
  const base::CivilDate date = base::civil_from_days(day);
  if (!rule.by_month.empty() && !holds(rule.by_month, date.month)) return false;
  if (!rule.by_month_day.empty()) {
    const int length = base::days_in_month(date.year, date.month);
    bool found = false;
    for (const int32_t n : rule.by_month_day) {
      const int64_t named = n > 0 ? n : length + 1 + n;
      found = found || named == date.day;
    }
    if (!found) return false;
  }
  if (weekdays && !rule.by_day.empty()) {
    const Weekday wd = weekday_of(day);
    bool found = false;
    for (const WeekdayNum& entry : rule.by_day) found = found || entry.weekday == wd;
    if (!found) return false;
  }
  if (!rule.by_year_day.empty()) {
    const int64_t year_day = day - day_of(date.year, 1, 1) + 1;
    const int length = year_length(date.year);
    bool found = false;
    for (const int32_t n : rule.by_year_day) {
      const int64_t named = n > 0 ? n : length + 1 + n;
      found = found || named == year_day;
    }
    if (!found) return false;
  }
  return true;
}

void weekday_days_in_range(int64_t first, int64_t last, int32_t ordinal, Weekday weekday,
                           std::vector<int64_t>& out) {
  const int64_t first_match = first + mod7(weekday - weekday_of(first));
  if (first_match > last) return;
  const int64_t matches = (last - first_match) / 7 + 1;
  if (ordinal == 0) {
    for (int64_t d = first_match; d <= last; d += 7) out.push_back(d);
  } else if (ordinal > 0) {
    if (ordinal <= matches) out.push_back(first_match + 7 * (ordinal - 1));
  } else if (-ordinal <= matches) {
    out.push_back(first_match + 7 * (matches + ordinal));
  }
}

void sort_unique(std::vector<int64_t>& days) {
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
}

void month_candidates(const RecurrenceRule& rule, int64_t year, int month, int start_mday,
                      std::vector<int64_t>& out) {
  const int length = base::days_in_month(year, static_cast<uint8_t>(month));
  const int64_t first = day_of(year, month, 1);
  std::vector<int64_t> month_days;
  for (const int32_t n : rule.by_month_day) {
    const int64_t named = n > 0 ? n : length + 1 + n;
    if (named >= 1 && named <= length) month_days.push_back(first + named - 1);
  }
  if (!rule.by_day.empty()) {
    std::vector<int64_t> weekday_days;
    for (const WeekdayNum& entry : rule.by_day) {
      weekday_days_in_range(first, first + length - 1, entry.ordinal, entry.weekday, weekday_days);
    }
    sort_unique(weekday_days);
    if (rule.by_month_day.empty()) {
      out.insert(out.end(), weekday_days.begin(), weekday_days.end());
    } else {
      for (const int64_t d : month_days) {
        if (std::binary_search(weekday_days.begin(), weekday_days.end(), d)) out.push_back(d);
      }
    }
  } else if (!rule.by_month_day.empty()) {
    out.insert(out.end(), month_days.begin(), month_days.end());
  } else if (start_mday <= length) {
    out.push_back(first + start_mday - 1);
  }
}

// Candidates of a yearly rule with BYWEEKNO; returns the first day of week 1.
int64_t week_number_candidates(const RecurrenceRule& rule, int64_t year, int64_t start_day,
                               std::vector<int64_t>& out) {
  const auto week_one = [&rule](int64_t y) {
    const int64_t jan4 = day_of(y, 1, 4);
    return jan4 - mod7(weekday_of(jan4) - rule.wkst);
  };
  const int64_t w1 = week_one(year);
  const int64_t weeks = (week_one(year + 1) - w1) / 7;
  std::vector<Weekday> weekdays;
  for (const WeekdayNum& entry : rule.by_day) weekdays.push_back(entry.weekday);
  if (weekdays.empty()) weekdays.push_back(weekday_of(start_day));
  for (const int32_t n : rule.by_week_no) {
    const int64_t week = n > 0 ? n : weeks + 1 + n;
    if (week <= 0 || week > weeks) continue;
    for (const Weekday wd : weekdays) {
      const int64_t day = w1 + 7 * (week - 1) + mod7(wd - rule.wkst);
      if (day_passes_filters(rule, day, false)) out.push_back(day);
    }
  }
  return w1;
}

bool multiply_checked(uint64_t period, uint32_t interval, int64_t& out) {
  uint64_t product = 0;
  if (__builtin_mul_overflow(period, uint64_t{interval}, &product) ||
      product > static_cast<uint64_t>(kInt64Max)) {
    return false;
  }
  out = static_cast<int64_t>(product);
  return true;
}

// Whole periods of the rule from the start day to `day` (day >= start day), before
// dividing by the interval.
int64_t periods_between(const RecurrenceRule& rule, int64_t start_day, int64_t day) {
  switch (rule.freq) {
    case Frequency::Daily:
      return day - start_day;
    case Frequency::Weekly: {
      const int64_t a = start_day - mod7(weekday_of(start_day) - rule.wkst);
      const int64_t b = day - mod7(weekday_of(day) - rule.wkst);
      return (b - a) / 7;
    }
    case Frequency::Monthly: {
      const base::CivilDate s = base::civil_from_days(start_day);
      const base::CivilDate d = base::civil_from_days(day);
      return (d.year - s.year) * 12 + (d.month - s.month);
    }
    case Frequency::Yearly:
      return base::civil_from_days(day).year - base::civil_from_days(start_day).year;
  }
  return 0;
}

}  // namespace

PeriodCandidates period_candidates(const RecurrenceRule& rule, uint64_t period, int64_t start_day) {
  PeriodCandidates out;
  int64_t k = 0;
  if (!multiply_checked(period, rule.interval, k)) return {true, 0, {}};
  const base::CivilDate start = base::civil_from_days(start_day);
  std::vector<int64_t>& days = out.days;
  switch (rule.freq) {
    case Frequency::Daily: {
      int64_t day = 0;
      if (__builtin_add_overflow(start_day, k, &day) || day > kLastDay) return {true, 0, {}};
      out.first_day = day;
      if (day_passes_filters(rule, day, true)) days.push_back(day);
      break;
    }
    case Frequency::Weekly: {
      const int64_t week_start = start_day - mod7(weekday_of(start_day) - rule.wkst);
      int64_t weeks = 0;
      int64_t q = 0;
      if (__builtin_mul_overflow(k, int64_t{7}, &weeks) ||
          __builtin_add_overflow(week_start, weeks, &q) || q > kLastDay) {
        return {true, 0, {}};
      }
      out.first_day = q;
      if (rule.by_day.empty()) {
        days.push_back(start_day + weeks);
      } else {
        for (const WeekdayNum& entry : rule.by_day) {
          days.push_back(q + mod7(entry.weekday - rule.wkst));
        }
      }
      std::erase_if(days, [&rule](int64_t d) {
        return d > kLastDay ||
               (!rule.by_month.empty() && !holds(rule.by_month, base::civil_from_days(d).month));
      });
      break;
    }
    case Frequency::Monthly: {
      const int64_t index = start.year * 12 + (start.month - 1);
      if (k > 9999 * 12) return {true, 0, {}};
      const int64_t target = index + k;
      const int64_t year = floor_div(target, 12);
      const int month = static_cast<int>(target - year * 12) + 1;
      if (year < 1 || year > 9999) return {true, 0, {}};
      out.first_day = day_of(year, month, 1);
      if (rule.by_month.empty() || holds(rule.by_month, static_cast<uint8_t>(month))) {
        month_candidates(rule, year, month, start.day, days);
      }
      if (!rule.by_year_day.empty()) {
        std::erase_if(days, [&rule](int64_t d) { return !day_passes_filters(rule, d, false); });
      }
      break;
    }
    case Frequency::Yearly: {
      if (k > 9999) return {true, 0, {}};
      const int64_t year = start.year + k;
      if (year < 1 || year > 9999) return {true, 0, {}};
      out.first_day = day_of(year, 1, 1);
      if (!rule.by_week_no.empty()) {
        out.first_day =
            std::min(out.first_day, week_number_candidates(rule, year, start_day, days));
        std::erase_if(days, [](int64_t d) { return d > kLastDay; });
      } else if (!rule.by_year_day.empty()) {
        const int length = year_length(year);
        for (const int32_t n : rule.by_year_day) {
          const int64_t named = n > 0 ? n : length + 1 + n;
          if (named < 1 || named > length) continue;
          const int64_t day = out.first_day + named - 1;
          if (!rule.by_month.empty() && !holds(rule.by_month, base::civil_from_days(day).month)) {
            continue;
          }
          if (!rule.by_day.empty()) {
            bool found = false;
            for (const WeekdayNum& entry : rule.by_day) {
              found = found || entry.weekday == weekday_of(day);
            }
            if (!found) continue;
          }
          days.push_back(day);
        }
      } else if (!rule.by_month.empty()) {
        for (const uint8_t month : rule.by_month) {
          month_candidates(rule, year, month, start.day, days);
        }
      } else if (!rule.by_day.empty() && rule.by_month_day.empty()) {
        for (const WeekdayNum& entry : rule.by_day) {
          weekday_days_in_range(out.first_day, day_of(year, 12, 31), entry.ordinal, entry.weekday,
                                days);
        }
      } else if (!rule.by_month_day.empty()) {
        for (int month = 1; month <= 12; ++month) {
          month_candidates(rule, year, month, start.day, days);
        }
      } else {
        month_candidates(rule, year, start.month, start.day, days);
      }
      break;
    }
  }
  sort_unique(days);
  if (!rule.by_set_pos.empty()) {
    std::vector<int64_t> picked;
    const int64_t size = static_cast<int64_t>(days.size());
    for (const int32_t p : rule.by_set_pos) {
      const int64_t index = p > 0 ? p - 1 : size + p;
      if (index >= 0 && index < size) picked.push_back(days[static_cast<size_t>(index)]);
    }
    sort_unique(picked);
    days = std::move(picked);
  }
  return out;
}

std::vector<std::pair<int64_t, int64_t>> expand_rrule(const RecurrenceRule& rule,
                                                      int64_t series_start_wall, int64_t duration,
                                                      const WallToInstant& to_instant,
                                                      const ExcludedCheck& excluded,
                                                      int64_t window_start, int64_t window_end,
                                                      size_t max_results, uint64_t max_periods) {
  std::vector<std::pair<int64_t, int64_t>> result;
  max_results = std::max<size_t>(max_results, 1);
  duration = std::max<int64_t>(duration, 0);
  const int64_t start_day = floor_div(series_start_wall, kDay);
  const int64_t time_of_day = series_start_wall - start_day * kDay;
  uint64_t counted = 0;

  // Offers one wall-clock time; false ends the expansion.
  const auto offer = [&](int64_t wall) {
    const int64_t instant = to_instant(wall);
    if (rule.until) {
      switch (rule.until->kind) {
        case IcsTime::Kind::Date:
          if (floor_div(wall, kDay) > floor_div(rule.until->seconds, kDay)) return false;
          break;
        case IcsTime::Kind::Local:
          if (wall > rule.until->seconds) return false;
          break;
        case IcsTime::Kind::Utc:
          if (instant > rule.until->seconds) return false;
          break;
      }
    }
    if (rule.count) {
      if (counted >= *rule.count) return false;
      ++counted;
    }
    if (instant >= window_end) return false;
    if (instant < window_start && add_sat(instant, duration) <= window_start) return true;
    if (excluded && excluded(wall, instant)) return true;
    result.emplace_back(wall, instant);
    return result.size() < max_results;
  };

  if (!offer(series_start_wall)) return result;

  uint64_t first_period = 0;
  if (!rule.count) {
    const int64_t g_day = floor_div(sub_sat(window_start, duration), kDay);
    if (start_day < g_day - 2) {
      const int64_t g = periods_between(rule, start_day, g_day - 2) / rule.interval;
      if (g >= 2) first_period = static_cast<uint64_t>(g - 1);
    }
  }
  const int64_t window_limit = add_sat(window_end, 2 * kDay);
  std::optional<int64_t> until_limit;
  if (rule.until) {
    until_limit =
        add_sat(rule.until->seconds, rule.until->kind == IcsTime::Kind::Utc ? 2 * kDay : kDay);
  }
  const uint64_t last_period = first_period > std::numeric_limits<uint64_t>::max() - max_periods
                                   ? std::numeric_limits<uint64_t>::max()
                                   : first_period + max_periods;
  for (uint64_t period = first_period; period < last_period; ++period) {
    const PeriodCandidates candidates = period_candidates(rule, period, start_day);
    if (candidates.end) break;
    const int64_t period_start = candidates.first_day * kDay;
    if (period_start > window_limit || (until_limit && period_start > *until_limit)) break;
    for (const int64_t day : candidates.days) {
      const int64_t wall = add_sat(day * kDay, time_of_day);
      if (wall <= series_start_wall) continue;
      if (!offer(wall)) return result;
    }
  }
  return result;
}

std::vector<Occurrence> appointment_occurrences(const model::Appointment& appointment,
                                                int64_t series_start_wall, int64_t duration,
                                                const WallToInstant& to_instant,
                                                const std::function<int32_t(int64_t)>& offset_at,
                                                int64_t window_start, int64_t window_end,
                                                size_t max_results) {
  std::vector<Occurrence> out;
  std::optional<RecurrenceRule> rule;
  if (appointment.recurrence) {
    auto parsed = parse_rrule(appointment.recurrence->rrule);
    if (parsed) rule = std::move(*parsed);
  }
  if (!rule) {
    const auto& start = appointment.start;
    const auto& end = appointment.end;
    if (start.unix < window_end && (start.unix >= window_start || end.unix > window_start)) {
      out.push_back({start, end});
    }
    return out;
  }
  const std::vector<base::DateTime>& exdates = appointment.recurrence->exdates;
  const bool all_day = appointment.all_day;
  const ExcludedCheck excluded = [&exdates, all_day](int64_t wall, int64_t instant) {
    for (const base::DateTime& ex : exdates) {
      if (ex.unix == instant) return true;
      if (all_day &&
          floor_div(add_sat(ex.unix, int64_t{ex.offset_min} * 60), kDay) == floor_div(wall, kDay)) {
        return true;
      }
    }
    return false;
  };
  for (const auto& [wall, instant] :
       expand_rrule(*rule, series_start_wall, duration, to_instant, excluded, window_start,
                    window_end, max_results, kAppointmentPeriods)) {
    (void)wall;
    const int32_t offset = offset_at(instant);
    out.push_back({{instant, offset}, {add_sat(instant, std::max<int64_t>(duration, 0)), offset}});
  }
  return out;
}

std::optional<int64_t> next_occurrence(const RecurrenceRule& rule, int64_t day) {
  for (uint64_t period = 0; period < 1000; ++period) {
    const PeriodCandidates candidates = period_candidates(rule, period, day);
    if (candidates.end) return std::nullopt;
    for (const int64_t candidate : candidates.days) {
      if (candidate >= day) return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace qm::formats
