#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/ics/rrule.h"
#include "formats/ics/system_zone.h"

// Time zones as lists of observances (the iCalendar model): each STANDARD or DAYLIGHT
// observance has onsets (its DTSTART, RDATEs and RRULE occurrences) and the observance with
// the latest onset supplies the offset. Offsets are minutes east of UTC; wall-clock times
// are the Unix seconds of the same calendar fields; instants are Unix seconds.
namespace qm::formats {

inline constexpr int64_t kBeforeAnyDate = -(int64_t{1} << 61);
inline constexpr size_t kMaxRdates = 512;

struct ZoneObservance {
  std::optional<RecurrenceRule> rule;
  std::vector<int64_t> rdates;  // wall-clock times, at most kMaxRdates
  int64_t dtstart = 0;          // wall-clock time of the first onset
  int32_t offset_from = 0;
  int32_t offset_to = 0;
  bool is_daylight = false;
};

struct ZoneRules {
  std::string tzid;
  std::vector<ZoneObservance> observances;
  // Set for zones of the system's database: offsets come from its recorded history and
  // rule, and `observances` only describes the same zone for writing.
  std::shared_ptr<const SystemZone> system;
};

struct OffsetCache {
  struct PeriodKey {
    size_t observance;
    int64_t period;
    friend bool operator<(const PeriodKey& a, const PeriodKey& b) {
      return a.observance != b.observance ? a.observance < b.observance : a.period < b.period;
    }
  };
  std::unordered_map<size_t, std::vector<int64_t>> full_onsets;  // rules with a COUNT
  std::map<PeriodKey, std::vector<int64_t>> period_onsets;       // the other rules
  uint64_t stored = 0;
};

// A zone with the caches that make repeated questions cheap. Belongs to one thread at a
// time; `in_use` guards against re-entry on that thread only.
struct CachedZone {
  std::shared_ptr<const ZoneRules> zone;
  bool in_use = false;
  OffsetCache cache;
};

inline constexpr int64_t kOnsetPeriodSeconds = 126489600;  // 1464 days
inline constexpr uint64_t kOffsetCacheLimit = 262144;

// The rules of a fixed-offset identifier ("UTC", "GMT-0800", "Etc/GMT+5"), of a zone of the
// built-in table, or of a region name that the system's database knows; nothing otherwise.
// The tzid of the result is the text as passed in.
std::optional<ZoneRules> zone_from_tzid(std::string_view tzid);

// The built-in table's spelling of the zone the text names; nothing for fixed offsets and
// names outside the table.
std::optional<std::string> builtin_zone_name(std::string_view tzid);

// The offset that a UTC-style identifier names, or nothing.
std::optional<int32_t> fixed_offset_from_tzid(std::string_view tzid);

// One observance of `offset_min` from before any date on.
ZoneRules fixed_offset_zone(std::string_view tzid, int32_t offset_min);

// Observances that describe a system database zone for writing: its recorded changes as
// dated onsets, then its current rule as yearly rules where they can say it.
std::vector<ZoneObservance> system_zone_observances(const SystemZone& zone);

// The zone rules of a system database zone under `tzid`.
ZoneRules system_zone_rules(std::string_view tzid, std::shared_ptr<const SystemZone> zone);

CachedZone new_cached_zone(ZoneRules zone);
// A cached zone over rules shared with the caller.
CachedZone new_cached_zone(std::shared_ptr<const ZoneRules> zone);

// The offset in effect at an instant; local_offset uses a fresh cache.
int32_t local_offset(const ZoneRules& zone, int64_t instant);
int32_t local_offset_cached(const ZoneRules& zone, int64_t instant, OffsetCache& cache);

// The offset in effect at a wall-clock time.
int32_t offset_at_local_time(const ZoneRules& zone, int64_t wall, OffsetCache& cache);

// (instant, offset) of a wall-clock time: a repeated time gives the earlier instant, a
// skipped time is read with the offset before the gap and reports the offset after it.
std::pair<int64_t, int32_t> offset_at_instant(CachedZone& zone, int64_t wall);

// The offset at an instant through the zone's own cache, or a temporary one while that
// cache is in use further up the call chain.
int32_t cached_zone_offset(CachedZone& zone, int64_t instant);

// Ascending onsets of the observance's rule in [from, to).
std::vector<int64_t> observance_onsets(const ZoneObservance& observance, int64_t from, int64_t to);

void trim_offset_cache(OffsetCache& cache);

// One row of the built-in zone table.
struct BuiltinZoneRow {
  std::vector<std::string_view> names;
  int32_t standard = 0;
  int rule = 0;
};
const std::vector<BuiltinZoneRow>& builtin_zone_rows();

}  // namespace qm::formats
