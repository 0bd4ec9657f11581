#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "base/date_time.h"
#include "formats/ics/rrule.h"
#include "model/appointment.h"

// Recurrence expansion on local calendar days: the rule gives candidate days period by
// period, each gets the series' time of day, and the caller's conversion turns that
// wall-clock time into an instant.
namespace qm::formats {

// The candidate days of one period, ascending and distinct; `end` when the period lies
// beyond the supported years.
struct PeriodCandidates {
  bool end = false;
  int64_t first_day = 0;
  std::vector<int64_t> days;
};

PeriodCandidates period_candidates(const RecurrenceRule& rule, uint64_t period, int64_t start_day);

using WallToInstant = std::function<int64_t(int64_t wall)>;
using ExcludedCheck = std::function<bool(int64_t wall, int64_t instant)>;

// (wall-clock seconds, Unix seconds) of each occurrence overlapping [window_start,
// window_end), the series start always first. Stops at `max_results` (at least 1),
// `max_periods`, COUNT, UNTIL or the year 9999; never fails.
std::vector<std::pair<int64_t, int64_t>> expand_rrule(const RecurrenceRule& rule,
                                                      int64_t series_start_wall, int64_t duration,
                                                      const WallToInstant& to_instant,
                                                      const ExcludedCheck& excluded,
                                                      int64_t window_start, int64_t window_end,
                                                      size_t max_results, uint64_t max_periods);

struct Occurrence {
  base::DateTime start;
  base::DateTime end;

  friend bool operator==(const Occurrence&, const Occurrence&) = default;
};

inline constexpr uint64_t kAppointmentPeriods = 200000;

// The occurrences of an appointment overlapping the window, with its excluded dates; a
// missing or unreadable rule makes the appointment its own single occurrence.
std::vector<Occurrence> appointment_occurrences(const model::Appointment& appointment,
                                                int64_t series_start_wall, int64_t duration,
                                                const WallToInstant& to_instant,
                                                const std::function<int32_t(int64_t)>& offset_at,
                                                int64_t window_start, int64_t window_end,
                                                size_t max_results);

// The first day on or after `day` that the rule gives for a series started on that day,
// looking at 1000 periods; COUNT and UNTIL are not applied.
std::optional<int64_t> next_occurrence(const RecurrenceRule& rule, int64_t day);

}  // namespace qm::formats
