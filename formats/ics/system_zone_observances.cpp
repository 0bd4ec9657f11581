#include <algorithm>
#include <map>
#include <tuple>

#include "base/date_time.h"
#include "formats/ics/zone.h"

namespace qm::formats {
namespace {

constexpr size_t kMaxObservances = 64;
// Explicit onsets of a rule that no yearly RRULE can say are written up to this year.
constexpr int64_t kLastExplicitYear = 2100;

int64_t year_of(int64_t seconds) {
  int64_t day = seconds / 86400;
  if (seconds % 86400 < 0) --day;
  return base::civil_from_days(day).year;
}

// The yearly RRULE of a month-week-day date whose time lies within its day.
std::optional<RecurrenceRule> yearly_rule(const PosixZoneRule::Date& date) {
  if (date.kind != PosixZoneRule::Date::Kind::MonthWeekDay || date.time < 0 || date.time >= 86400) {
    return std::nullopt;
  }
  RecurrenceRule rule;
  rule.freq = Frequency::Yearly;
  rule.by_month = {static_cast<uint8_t>(date.month)};
  rule.by_day = {{date.week == 5 ? -1 : date.week, static_cast<Weekday>((date.day + 6) % 7)}};
  return rule;
}

class Grouper {
 public:
  explicit Grouper(std::vector<ZoneObservance>& out) : out_(out) {}
  void add(const ZoneTransition& t) {
    const auto key = std::make_tuple(t.before, t.after, t.dst);
    auto it = open_.find(key);
    if (it != open_.end() && out_[it->second].rdates.size() < kMaxRdates) {
      out_[it->second].rdates.push_back(t.wall);
      return;
    }
    if (out_.size() >= kMaxObservances) return;
    ZoneObservance o;
    o.dtstart = t.wall;
    o.offset_from = t.before;
    o.offset_to = t.after;
    o.is_daylight = t.dst;
    out_.push_back(std::move(o));
    open_[key] = out_.size() - 1;
  }

 private:
  std::vector<ZoneObservance>& out_;
  std::map<std::tuple<int32_t, int32_t, bool>, size_t> open_;
};

}  // namespace

std::vector<ZoneObservance> system_zone_observances(const SystemZone& zone) {
  std::vector<ZoneObservance> out;
  if (zone.transitions.empty() && (!zone.rule || !zone.rule->daylight)) {
    ZoneObservance o;
    o.dtstart = kBeforeAnyDate;
    o.offset_from = o.offset_to = zone.rule ? zone.rule->standard : zone.initial;
    out.push_back(o);
    return out;
  }
  // Written observances start in 1970: a VTIMEZONE writes earlier one-off onsets as 1970,
  // so the changes before it are summed up in the offset that held at its start.
  ZoneObservance initial;
  initial.dtstart = kBeforeAnyDate;
  initial.offset_from = initial.offset_to = system_offset_at_instant(zone, 0);
  out.push_back(initial);
  Grouper grouper(out);
  for (const ZoneTransition& t : zone.transitions) {
    if (t.wall >= 0) grouper.add(t);
  }
  if (!zone.rule || !zone.rule->daylight) return out;

  const PosixZoneRule& rule = *zone.rule;
  const int64_t last_at = zone.transitions.empty() ? kBeforeAnyDate : zone.transitions.back().at;
  const int64_t first_year = zone.transitions.empty() ? 1970 : year_of(last_at);
  const auto start_rule = yearly_rule(rule.start);
  const auto end_rule = yearly_rule(rule.end);
  if (start_rule && end_rule) {
    for (int64_t year = first_year; year <= first_year + 1; ++year) {
      for (const ZoneTransition& t : posix_rule_transitions(rule, year)) {
        if (t.at <= last_at) continue;
        const bool is_start = t.dst;
        const bool present = std::any_of(out.begin(), out.end(), [&](const ZoneObservance& o) {
          return o.rule && o.is_daylight == is_start;
        });
        if (present || out.size() >= kMaxObservances) continue;
        ZoneObservance o;
        o.rule = is_start ? start_rule : end_rule;
        o.dtstart = t.wall;
        o.offset_from = t.before;
        o.offset_to = t.after;
        o.is_daylight = t.dst;
        out.push_back(std::move(o));
      }
    }
    return out;
  }
  for (int64_t year = first_year; year <= kLastExplicitYear; ++year) {
    for (const ZoneTransition& t : posix_rule_transitions(rule, year)) {
      if (t.at > last_at) grouper.add(t);
    }
  }
  return out;
}

}  // namespace qm::formats
