#include "formats/ics/zone.h"

#include <algorithm>
#include <limits>

#include "base/date_time.h"
#include "base/unicode.h"
#include "formats/ics/expand.h"
#include "formats/ics/values.h"

namespace qm::formats {
namespace {

int64_t wall_of(int year, int month, int day, int hour) {
  return *base::days_from_civil(year, static_cast<uint8_t>(month), static_cast<uint8_t>(day)) *
             86400 +
         int64_t{hour} * 3600;
}

ZoneObservance yearly(std::string_view rrule, int64_t dtstart, int32_t from, int32_t to,
                      bool daylight) {
  ZoneObservance o;
  auto rule = parse_rrule(rrule);
  if (rule) o.rule = std::move(*rule);
  o.dtstart = dtstart;
  o.offset_from = from;
  o.offset_to = to;
  o.is_daylight = daylight;
  return o;
}

// The two observances of a yearly rule of the built-in table, for standard offset s.
std::vector<ZoneObservance> table_observances(int rule, int32_t s) {
  const int32_t d = s + 60;
  switch (rule) {
    case 1:
      return {yearly("FREQ=YEARLY;BYMONTH=3;BYDAY=2SU", wall_of(2007, 3, 11, 2), s, d, true),
              yearly("FREQ=YEARLY;BYMONTH=11;BYDAY=1SU", wall_of(2007, 11, 4, 2), d, s, false)};
    case 2:
      return {
          yearly("FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU", wall_of(1996, 3, 31, 1 + s / 60), s, d, true),
          yearly("FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU", wall_of(1996, 10, 27, 2 + s / 60), d, s,
                 false)};
    case 3:
      return {yearly("FREQ=YEARLY;BYMONTH=4;BYDAY=1SU", wall_of(2008, 4, 6, 3), d, s, false),
              yearly("FREQ=YEARLY;BYMONTH=10;BYDAY=1SU", wall_of(2008, 10, 5, 2), s, d, true)};
    case 4:
      return {yearly("FREQ=YEARLY;BYMONTH=4;BYDAY=1SU", wall_of(2008, 4, 6, 3), d, s, false),
              yearly("FREQ=YEARLY;BYMONTH=9;BYDAY=-1SU", wall_of(2007, 9, 30, 2), s, d, true)};
    case 5:
      return {yearly("FREQ=YEARLY;BYMONTH=4;BYDAY=-1FR", wall_of(2023, 4, 28, 0), s, d, true),
              yearly("FREQ=YEARLY;BYMONTH=10,11;BYMONTHDAY=26,27,28,29,30,31,1;BYDAY=FR",
                     wall_of(2023, 10, 27, 0), d, s, false)};
  }
  return {};
}

struct TableMatch {
  const BuiltinZoneRow* row;
  std::string_view name;
};

std::optional<TableMatch> find_in_table(std::string_view working) {
  for (const BuiltinZoneRow& row : builtin_zone_rows()) {
    for (const std::string_view name : row.names) {
      if (base::equals_ignore_ascii_case(name, working)) return TableMatch{&row, name};
    }
  }
  return std::nullopt;
}

// Decimal digits only.
std::optional<int> small_number(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<int32_t> read_offset_rest(std::string_view rest) {
  rest = base::trim_white_space(rest);
  if (rest.empty() || (rest.front() != '+' && rest.front() != '-')) return std::nullopt;
  const int32_t sign = rest.front() == '-' ? -1 : 1;
  rest = base::trim_white_space(rest.substr(1));
  std::optional<int> hours;
  std::optional<int> minutes = 0;
  if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
    hours = small_number(rest.substr(0, colon));
    minutes = small_number(rest.substr(colon + 1));
  } else if (rest.size() == 4) {
    hours = small_number(rest.substr(0, 2));
    minutes = small_number(rest.substr(2));
  } else {
    hours = small_number(rest);
  }
  if (!hours || !minutes || *hours > 14 || *minutes > 59) return std::nullopt;
  return sign * (*hours * 60 + *minutes);
}

// The latest onset at or before `wall` of an observance's rule, through the cache.
std::optional<int64_t> latest_rule_onset(const ZoneObservance& observance, size_t position,
                                         int64_t wall, OffsetCache& cache) {
  const RecurrenceRule& rule = *observance.rule;
  const auto latest_in = [wall](const std::vector<int64_t>& onsets) -> std::optional<int64_t> {
    const auto it = std::upper_bound(onsets.begin(), onsets.end(), wall);
    if (it == onsets.begin()) return std::nullopt;
    return *std::prev(it);
  };
  const auto store = [&cache](size_t length) {
    const uint64_t add = length == 0 ? 1 : length;
    cache.stored = cache.stored > std::numeric_limits<uint64_t>::max() - add
                       ? std::numeric_limits<uint64_t>::max()
                       : cache.stored + add;
  };
  if (rule.count) {
    auto it = cache.full_onsets.find(position);
    if (it == cache.full_onsets.end()) {
      trim_offset_cache(cache);
      std::vector<int64_t> onsets =
          observance_onsets(observance, kBeforeAnyDate, -kBeforeAnyDate - 1);
      store(onsets.size());
      it = cache.full_onsets.emplace(position, std::move(onsets)).first;
    }
    return latest_in(it->second);
  }
  int64_t limit = wall;
  if (rule.until) limit = std::min(limit, add_sat(rule.until->seconds, 86400));
  const int64_t period = floor_div(limit, kOnsetPeriodSeconds);
  for (int64_t n = period; n >= period - 1; --n) {
    const OffsetCache::PeriodKey key{position, n};
    auto it = cache.period_onsets.find(key);
    if (it == cache.period_onsets.end()) {
      trim_offset_cache(cache);
      const int64_t from = n * kOnsetPeriodSeconds;
      std::vector<int64_t> onsets =
          observance_onsets(observance, from, add_sat(from, kOnsetPeriodSeconds));
      store(onsets.size());
      it = cache.period_onsets.emplace(key, std::move(onsets)).first;
    }
    if (auto found = latest_in(it->second)) return found;
  }
  return std::nullopt;
}

}  // namespace

const std::vector<BuiltinZoneRow>& builtin_zone_rows() {
  static const std::vector<BuiltinZoneRow> rows = {
      {{"America/New_York", "US/Eastern", "America/Toronto", "America/Detroit", "America/Montreal"},
       -300,
       1},
      {{"America/Chicago", "US/Central", "America/Winnipeg"}, -360, 1},
      {{"America/Denver", "US/Mountain", "America/Edmonton", "America/Boise"}, -420, 1},
      {{"America/Phoenix", "US/Arizona"}, -420, 0},
      {{"America/Los_Angeles", "US/Pacific", "America/Vancouver", "America/Tijuana"}, -480, 1},
      {{"America/Anchorage", "US/Alaska"}, -540, 1},
      {{"Pacific/Honolulu", "US/Hawaii"}, -600, 0},
      {{"America/Halifax", "Atlantic/Bermuda"}, -240, 1},
      {{"America/St_Johns"}, -210, 1},
      {{"America/Regina"}, -360, 0},
      {{"America/Mexico_City", "America/Costa_Rica", "America/Guatemala"}, -360, 0},
      {{"America/Bogota", "America/Lima", "America/Panama"}, -300, 0},
      {{"America/Caracas", "America/La_Paz", "America/Puerto_Rico"}, -240, 0},
      {{"America/Sao_Paulo", "America/Argentina/Buenos_Aires", "America/Buenos_Aires",
        "America/Montevideo"},
       -180,
       0},
      {{"Atlantic/Reykjavik", "Africa/Abidjan", "Africa/Accra"}, 0, 0},
      {{"Europe/London", "Europe/Dublin", "Europe/Lisbon", "Atlantic/Canary", "Atlantic/Faroe"},
       0,
       2},
      {{"Europe/Paris",      "Europe/Berlin",
        "Europe/Madrid",     "Europe/Rome",
        "Europe/Amsterdam",  "Europe/Brussels",
        "Europe/Vienna",     "Europe/Zurich",
        "Europe/Stockholm",  "Europe/Oslo",
        "Europe/Copenhagen", "Europe/Warsaw",
        "Europe/Prague",     "Europe/Budapest",
        "Europe/Belgrade",   "Europe/Zagreb",
        "Europe/Ljubljana",  "Europe/Bratislava",
        "Europe/Luxembourg", "Europe/Monaco",
        "Europe/Malta",      "CET"},
       60,
       2},
      {{"Europe/Athens", "Europe/Helsinki", "Europe/Kyiv", "Europe/Kiev", "Europe/Bucharest",
        "Europe/Sofia", "Europe/Riga", "Europe/Tallinn", "Europe/Vilnius", "EET"},
       120,
       2},
      {{"Africa/Lagos", "Africa/Algiers", "Africa/Tunis"}, 60, 0},
      {{"Africa/Johannesburg", "Africa/Harare", "Africa/Maputo"}, 120, 0},
      {{"Africa/Cairo", "Egypt"}, 120, 5},
      {{"Europe/Moscow", "Europe/Istanbul", "Europe/Minsk", "Asia/Riyadh", "Asia/Qatar",
        "Africa/Nairobi"},
       180,
       0},
      {{"Asia/Dubai", "Asia/Muscat", "Asia/Baku", "Asia/Tbilisi"}, 240, 0},
      {{"Asia/Karachi", "Asia/Tashkent", "Asia/Almaty"}, 300, 0},
      {{"Asia/Kolkata", "Asia/Calcutta", "Asia/Colombo"}, 330, 0},
      {{"Asia/Kathmandu"}, 345, 0},
      {{"Asia/Dhaka"}, 360, 0},
      {{"Asia/Bangkok", "Asia/Jakarta", "Asia/Ho_Chi_Minh"}, 420, 0},
      {{"Asia/Shanghai", "Asia/Hong_Kong", "Asia/Singapore", "Asia/Taipei", "Asia/Manila",
        "Asia/Kuala_Lumpur", "Australia/Perth", "PRC"},
       480,
       0},
      {{"Asia/Tokyo", "Asia/Seoul", "Japan"}, 540, 0},
      {{"Australia/Darwin"}, 570, 0},
      {{"Australia/Adelaide"}, 570, 3},
      {{"Australia/Brisbane"}, 600, 0},
      {{"Australia/Sydney", "Australia/Melbourne", "Australia/Canberra", "Australia/Hobart"},
       600,
       3},
      {{"Pacific/Auckland", "NZ"}, 720, 4},
  };
  return rows;
}

std::optional<int32_t> fixed_offset_from_tzid(std::string_view tzid) {
  std::string_view text = strip_outer_quotes(base::trim_white_space(tzid));
  if (text.starts_with('(')) {
    const size_t close = text.find(')');
    if (close != std::string_view::npos) text = text.substr(1, close - 1);
  }
  const std::string upper = base::ascii_upper(text);
  static constexpr std::string_view kZero[] = {"Z",    "UT",      "UTC",     "GMT",    "UCT",
                                               "ZULU", "ETC/UTC", "ETC/GMT", "ETC/UCT"};
  for (const std::string_view zero : kZero) {
    if (upper == zero) return 0;
  }
  const std::string_view view = upper;
  if (view.size() >= 8 && view.starts_with("ETC/GMT")) {
    const auto offset = read_offset_rest(view.substr(7));
    if (!offset) return std::nullopt;
    return -*offset;
  }
  if (view.starts_with("UTC") || view.starts_with("GMT")) return read_offset_rest(view.substr(3));
  return std::nullopt;
}

ZoneRules fixed_offset_zone(std::string_view tzid, int32_t offset_min) {
  ZoneObservance o;
  o.dtstart = kBeforeAnyDate;
  o.offset_from = offset_min;
  o.offset_to = offset_min;
  return ZoneRules{std::string(tzid), {o}, nullptr};
}

ZoneRules system_zone_rules(std::string_view tzid, std::shared_ptr<const SystemZone> zone) {
  ZoneRules rules{std::string(tzid), {}, std::move(zone)};
  rules.observances = system_zone_observances(*rules.system);
  return rules;
}

std::optional<std::string> builtin_zone_name(std::string_view tzid) {
  const std::string_view working = normalized_tzid(tzid);
  if (fixed_offset_from_tzid(working)) return std::nullopt;
  const auto match = find_in_table(working);
  if (!match) return std::nullopt;
  return std::string(match->name);
}

std::optional<ZoneRules> zone_from_tzid(std::string_view tzid) {
  const std::string_view working = normalized_tzid(tzid);
  if (const auto offset = fixed_offset_from_tzid(working)) return fixed_offset_zone(tzid, *offset);
  if (const auto match = find_in_table(working)) {
    // The database's history keeps offsets right in years before today's rules; the
    // table's yearly rules serve where the database lacks the zone.
    std::shared_ptr<const SystemZone> system = load_system_zone(match->name);
    if (!system) system = load_system_zone(match->row->names.front());
    if (system) return system_zone_rules(tzid, std::move(system));
    if (match->row->rule == 0) return fixed_offset_zone(tzid, match->row->standard);
    return ZoneRules{std::string(tzid), table_observances(match->row->rule, match->row->standard),
                     nullptr};
  }
  if (auto system = load_system_zone(working)) return system_zone_rules(tzid, std::move(system));
  return std::nullopt;
}

CachedZone new_cached_zone(ZoneRules zone) {
  return CachedZone{std::make_shared<const ZoneRules>(std::move(zone)), false, {}};
}

CachedZone new_cached_zone(std::shared_ptr<const ZoneRules> zone) {
  return CachedZone{std::move(zone), false, {}};
}

void trim_offset_cache(OffsetCache& cache) {
  if (cache.stored < kOffsetCacheLimit) return;
  cache.full_onsets.clear();
  cache.period_onsets.clear();
  cache.stored = 0;
}

std::vector<int64_t> observance_onsets(const ZoneObservance& observance, int64_t from, int64_t to) {
  std::vector<int64_t> onsets;
  if (!observance.rule) return onsets;
  const WallToInstant identity = [](int64_t wall) { return wall; };
  for (const auto& [wall, instant] : expand_rrule(*observance.rule, observance.dtstart, 0, identity,
                                                  nullptr, from, to, 4096, 2000)) {
    (void)instant;
    onsets.push_back(wall);
  }
  std::sort(onsets.begin(), onsets.end());
  return onsets;
}

int32_t offset_at_local_time(const ZoneRules& zone, int64_t wall, OffsetCache& cache) {
  if (zone.system) return system_offset_at_wall(*zone.system, wall);
  if (zone.observances.empty()) return 0;
  const ZoneObservance* winner = nullptr;
  int64_t winner_onset = 0;
  for (size_t i = 0; i < zone.observances.size(); ++i) {
    const ZoneObservance& o = zone.observances[i];
    if (o.dtstart > wall) continue;
    int64_t onset = o.dtstart;
    for (const int64_t rdate : o.rdates) {
      if (rdate <= wall) onset = std::max(onset, rdate);
    }
    if (o.rule) {
      if (const auto latest = latest_rule_onset(o, i, wall, cache))
        onset = std::max(onset, *latest);
    }
    if (winner == nullptr || onset > winner_onset) {
      winner = &o;
      winner_onset = onset;
    }
  }
  if (winner != nullptr) return winner->offset_to;
  const ZoneObservance* earliest = &zone.observances.front();
  for (const ZoneObservance& o : zone.observances) {
    if (o.dtstart < earliest->dtstart) earliest = &o;
  }
  return earliest->offset_from;
}

int32_t local_offset_cached(const ZoneRules& zone, int64_t instant, OffsetCache& cache) {
  if (zone.system) return system_offset_at_instant(*zone.system, instant);
  std::vector<int32_t> candidates;
  for (const ZoneObservance& o : zone.observances) {
    candidates.push_back(o.offset_from);
    candidates.push_back(o.offset_to);
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (const int32_t candidate : candidates) {
    if (offset_at_local_time(zone, add_sat(instant, int64_t{candidate} * 60), cache) == candidate) {
      return candidate;
    }
  }
  if (candidates.empty()) return 0;
  // No candidate fits only in the hour that is repeated after clocks go back: the instant
  // lies after the change, and the wall-clock time read with the largest offset lies past
  // it. (The smallest candidate is the same for a zone of two offsets, but a zone with
  // older offsets in its history would get one of those.)
  return offset_at_local_time(zone, add_sat(instant, int64_t{candidates.back()} * 60), cache);
}

int32_t local_offset(const ZoneRules& zone, int64_t instant) {
  OffsetCache cache;
  return local_offset_cached(zone, instant, cache);
}

namespace {

// Runs `ask` with the zone's own cache, or with a temporary one while it is in use.
template <typename Ask>
auto with_cache(CachedZone& zone, Ask ask) {
  if (zone.in_use) {
    OffsetCache temporary;
    return ask(temporary);
  }
  zone.in_use = true;
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{zone.in_use};
  return ask(zone.cache);
}

}  // namespace

int32_t cached_zone_offset(CachedZone& zone, int64_t instant) {
  return with_cache(
      zone, [&](OffsetCache& cache) { return local_offset_cached(*zone.zone, instant, cache); });
}

std::pair<int64_t, int32_t> offset_at_instant(CachedZone& zone, int64_t wall) {
  return with_cache(zone, [&](OffsetCache& cache) {
    const int32_t o1 = offset_at_local_time(*zone.zone, wall, cache);
    const int64_t i1 = sub_sat(wall, int64_t{o1} * 60);
    const int32_t o2 = local_offset_cached(*zone.zone, i1, cache);
    const int64_t instant = o2 < o1 ? sub_sat(wall, int64_t{o2} * 60) : i1;
    return std::pair{instant, o1};
  });
}

}  // namespace qm::formats
