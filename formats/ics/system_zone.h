#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Zones of the system's time-zone database (the TZif files of tzdata), so that offsets are
// right in every year the database records, not only under today's rules.
namespace qm::formats {

struct ZoneTransition {
  int64_t at = 0;      // the instant of the change
  int64_t wall = 0;    // the wall-clock time of the change, read at the offset before it
  int32_t before = 0;  // minutes east of UTC before and after the change
  int32_t after = 0;
  bool dst = false;  // whether `after` is daylight-saving time
};

// The POSIX TZ rule that holds after the last recorded change ("EST5EDT,M3.2.0,M11.1.0").
struct PosixZoneRule {
  struct Date {
    enum class Kind { Julian1, Julian0, MonthWeekDay };  // Jn, n, Mm.w.d
    Kind kind = Kind::MonthWeekDay;
    int day = 0;  // Jn: 1-365; n: 0-365; M: weekday 0 (Sunday) to 6
    int month = 0;
    int week = 0;         // 1 to 5 (5 the last)
    int64_t time = 7200;  // seconds after local midnight, may be negative or past a day
  };
  int32_t standard = 0;  // minutes east of UTC
  std::optional<int32_t> daylight;
  Date start;  // daylight time begins (at standard wall-clock time)
  Date end;    // daylight time ends (at daylight wall-clock time)
};

struct SystemZone {
  std::string name;
  int32_t initial = 0;                      // the offset before the first change
  std::vector<ZoneTransition> transitions;  // ascending by `at`
  std::optional<PosixZoneRule> rule;
};

// A TZif file (versions 1 to 4); nothing when it is damaged.
std::optional<SystemZone> parse_tzif(std::string_view bytes, std::string name);

// A POSIX TZ text as tzdata writes it in the TZif footer; nothing when it does not read.
std::optional<PosixZoneRule> parse_posix_zone_rule(std::string_view text);

// The changes that a POSIX rule makes in a year, in time order.
std::vector<ZoneTransition> posix_rule_transitions(const PosixZoneRule& rule, int64_t year);

// Minutes east of UTC at an instant, and in effect at a wall-clock time (the latest change
// whose wall-clock time is at or before it).
int32_t system_offset_at_instant(const SystemZone& zone, int64_t instant);
int32_t system_offset_at_wall(const SystemZone& zone, int64_t wall);

// The zone of a database name such as "Asia/Jerusalem", read once and shared; nothing when
// the name is not a well-formed region name or the database has no such zone. Thread-safe.
std::shared_ptr<const SystemZone> load_system_zone(std::string_view name);

// The database name that a calendar TZID stands for: the name itself, a name after a
// vendor prefix ("/example.org/2020/Europe/Paris"), or the zone of a Windows zone name
// ("W. Europe Standard Time"); nothing when none is known.
std::optional<std::string> system_zone_name(std::string_view tzid);

// Every zone name of the database's zone table, in table order.
const std::vector<std::string>& system_zone_names();

}  // namespace qm::formats
