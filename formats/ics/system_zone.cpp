#include "formats/ics/system_zone.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "base/date_time.h"
#include "base/unicode.h"
#include "formats/ics/values.h"
#include "formats/ics/windows_zones.h"

namespace qm::formats {
namespace {

constexpr size_t kMaxTzifBytes = 1 << 20;
constexpr uint32_t kMaxTzifCount = 1 << 16;

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  bool has(size_t n) const { return bytes_.size() - pos_ >= n; }
  uint64_t read(size_t n) {
    uint64_t value = 0;
    for (size_t i = 0; i < n; ++i)
      value = (value << 8) | static_cast<unsigned char>(bytes_[pos_++]);
    return value;
  }
  void skip(size_t n) { pos_ += n; }
  std::string_view rest() const { return bytes_.substr(pos_); }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

struct TzifCounts {
  uint32_t isut = 0, isstd = 0, leap = 0, time = 0, type = 0, chars = 0;
};

std::optional<TzifCounts> read_header(ByteReader& in, char& version) {
  if (!in.has(44)) return std::nullopt;
  if (in.read(4) != 0x545A6966) return std::nullopt;  // "TZif"
  version = static_cast<char>(in.read(1));
  in.skip(15);
  TzifCounts c;
  c.isut = static_cast<uint32_t>(in.read(4));
  c.isstd = static_cast<uint32_t>(in.read(4));
  c.leap = static_cast<uint32_t>(in.read(4));
  c.time = static_cast<uint32_t>(in.read(4));
  c.type = static_cast<uint32_t>(in.read(4));
  c.chars = static_cast<uint32_t>(in.read(4));
  if (c.type == 0 || c.type > 256 || c.time > kMaxTzifCount || c.leap > kMaxTzifCount ||
      c.chars > kMaxTzifCount || c.isut > c.type || c.isstd > c.type) {
    return std::nullopt;
  }
  return c;
}

size_t block_size(const TzifCounts& c, size_t time_size) {
  return c.time * time_size + c.time + c.type * 6 + c.chars + c.leap * (time_size + 4) + c.isstd +
         c.isut;
}

int32_t minutes_of(int64_t seconds) {
  return static_cast<int32_t>(seconds / 60);
}

// Reads "[+-]hh[:mm[:ss]]" as seconds; advances `text`.
std::optional<int64_t> read_posix_time(std::string_view& text, int max_hours) {
  int64_t sign = 1;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
  }
  int64_t parts[3] = {0, 0, 0};
  for (int part = 0; part < 3; ++part) {
    if (part > 0) {
      if (text.empty() || text.front() != ':') break;
      text.remove_prefix(1);
    }
    size_t digits = 0;
    int64_t value = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9' && digits < 3) {
      value = value * 10 + (text.front() - '0');
      text.remove_prefix(1);
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    parts[part] = value;
  }
  if (parts[0] > max_hours || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
}

bool read_posix_name(std::string_view& text) {
  if (!text.empty() && text.front() == '<') {
    const size_t close = text.find('>');
    if (close == std::string_view::npos) return false;
    text.remove_prefix(close + 1);
    return true;
  }
  size_t n = 0;
  while (n < text.size() &&
         ((text[n] >= 'A' && text[n] <= 'Z') || (text[n] >= 'a' && text[n] <= 'z')))
    ++n;
  if (n < 3) return false;
  text.remove_prefix(n);
  return true;
}

std::optional<int> read_number(std::string_view& text) {
  size_t digits = 0;
  int value = 0;
  while (!text.empty() && text.front() >= '0' && text.front() <= '9' && digits < 4) {
    value = value * 10 + (text.front() - '0');
    text.remove_prefix(1);
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

std::optional<PosixZoneRule::Date> read_posix_date(std::string_view& text) {
  using Kind = PosixZoneRule::Date::Kind;
  PosixZoneRule::Date date;
  if (text.starts_with('M')) {
    text.remove_prefix(1);
    const auto month = read_number(text);
    if (!month || !text.starts_with('.')) return std::nullopt;
    text.remove_prefix(1);
    const auto week = read_number(text);
    if (!week || !text.starts_with('.')) return std::nullopt;
    text.remove_prefix(1);
    const auto day = read_number(text);
    if (!day || *month < 1 || *month > 12 || *week < 1 || *week > 5 || *day > 6) {
      return std::nullopt;
    }
    date = {Kind::MonthWeekDay, *day, *month, *week, 7200};
  } else {
    const bool julian1 = text.starts_with('J');
    if (julian1) text.remove_prefix(1);
    const auto day = read_number(text);
    if (!day || *day > 365 || (julian1 && *day < 1)) return std::nullopt;
    date = {julian1 ? Kind::Julian1 : Kind::Julian0, *day, 0, 0, 7200};
  }
  if (text.starts_with('/')) {
    text.remove_prefix(1);
    const auto time = read_posix_time(text, 167);
    if (!time) return std::nullopt;
    date.time = *time;
  }
  return date;
}

// The local day number of a rule date in a year.
int64_t posix_date_day(const PosixZoneRule::Date& date, int64_t year) {
  using Kind = PosixZoneRule::Date::Kind;
  const int64_t jan1 = *base::days_from_civil(year, 1, 1);
  switch (date.kind) {
    case Kind::Julian1: {
      // Day 60 is 1 March even in leap years.
      const int64_t day = date.day;
      return jan1 + day - 1 + (base::is_leap_year(year) && day >= 60 ? 1 : 0);
    }
    case Kind::Julian0:
      return jan1 + date.day;
    case Kind::MonthWeekDay: {
      const int64_t first = *base::days_from_civil(year, static_cast<uint8_t>(date.month), 1);
      const int length = base::days_in_month(year, static_cast<uint8_t>(date.month));
      const int64_t offset = ((date.day - base::weekday_from_days(first)) % 7 + 7) % 7;
      int64_t day = first + offset + 7 * (date.week - 1);
      while (day >= first + length) day -= 7;
      return day;
    }
  }
  return jan1;
}

std::string zone_root() {
  const char* dir = std::getenv("TZDIR");
  return dir != nullptr && *dir != '\0' ? std::string(dir) : std::string("/usr/share/zoneinfo");
}

bool is_region_name(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.find('/') == std::string_view::npos ||
      name.front() == '/' || name.back() == '/') {
    return false;
  }
  size_t start = 0;
  while (start <= name.size()) {
    const size_t slash = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (const char c : part) {
      const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '+' || c == '.';
      if (!ok) return false;
    }
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> read_small_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(kMaxTzifBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (bytes.size() > kMaxTzifBytes) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<PosixZoneRule> parse_posix_zone_rule(std::string_view text) {
  PosixZoneRule rule;
  if (!read_posix_name(text)) return std::nullopt;
  const auto standard = read_posix_time(text, 24);
  if (!standard) return std::nullopt;
  rule.standard = minutes_of(-*standard);
  if (text.empty()) return rule;
  if (!read_posix_name(text)) return std::nullopt;
  int64_t daylight = -*standard + 3600;
  if (!text.empty() && text.front() != ',') {
    const auto given = read_posix_time(text, 24);
    if (!given) return std::nullopt;
    daylight = -*given;
  }
  rule.daylight = minutes_of(daylight);
  if (!text.starts_with(',')) return std::nullopt;
  text.remove_prefix(1);
  const auto start = read_posix_date(text);
  if (!start || !text.starts_with(',')) return std::nullopt;
  text.remove_prefix(1);
  const auto end = read_posix_date(text);
  if (!end || !text.empty()) return std::nullopt;
  rule.start = *start;
  rule.end = *end;
  return rule;
}

std::vector<ZoneTransition> posix_rule_transitions(const PosixZoneRule& rule, int64_t year) {
  if (!rule.daylight || year < 1 || year > 9999) return {};
  const int32_t standard = rule.standard;
  const int32_t daylight = *rule.daylight;
  const int64_t start_wall = posix_date_day(rule.start, year) * 86400 + rule.start.time;
  const int64_t end_wall = posix_date_day(rule.end, year) * 86400 + rule.end.time;
  std::vector<ZoneTransition> out = {
      {start_wall - int64_t{standard} * 60, start_wall, standard, daylight, true},
      {end_wall - int64_t{daylight} * 60, end_wall, daylight, standard, false},
  };
  if (out[1].at < out[0].at) std::swap(out[0], out[1]);
  return out;
}

std::optional<SystemZone> parse_tzif(std::string_view bytes, std::string name) {
  ByteReader in(bytes);
  char version = 0;
  auto counts = read_header(in, version);
  if (!counts) return std::nullopt;
  size_t time_size = 4;
  if (version != '\0') {
    // Skip the 32-bit block; the 64-bit one follows with its own header.
    if (!in.has(block_size(*counts, 4))) return std::nullopt;
    in.skip(block_size(*counts, 4));
    counts = read_header(in, version);
    if (!counts) return std::nullopt;
    time_size = 8;
  }
  if (!in.has(block_size(*counts, time_size))) return std::nullopt;
  std::vector<int64_t> times(counts->time);
  for (int64_t& t : times) {
    const uint64_t raw = in.read(time_size);
    t = time_size == 4 ? static_cast<int32_t>(static_cast<uint32_t>(raw))
                       : static_cast<int64_t>(raw);
  }
  std::vector<uint8_t> indexes(counts->time);
  for (uint8_t& index : indexes) {
    index = static_cast<uint8_t>(in.read(1));
    if (index >= counts->type) return std::nullopt;
  }
  struct Type {
    int32_t offset;
    bool dst;
  };
  std::vector<Type> types(counts->type);
  for (Type& type : types) {
    const auto offset = static_cast<int32_t>(static_cast<uint32_t>(in.read(4)));
    if (offset < -25 * 3600 || offset > 26 * 3600) return std::nullopt;
    type.offset = minutes_of(offset);
    type.dst = in.read(1) != 0;
    in.skip(1);
  }
  in.skip(counts->chars + counts->leap * (time_size + 4) + counts->isstd + counts->isut);

  SystemZone zone;
  zone.name = std::move(name);
  zone.initial = types[0].offset;
  int32_t current = zone.initial;
  for (size_t i = 0; i < times.size(); ++i) {
    if (i > 0 && times[i] <= times[i - 1]) return std::nullopt;
    const Type& type = types[indexes[i]];
    if (type.offset == current) continue;
    zone.transitions.push_back(
        {times[i], add_sat(times[i], int64_t{current} * 60), current, type.offset, type.dst});
    current = type.offset;
  }
  if (time_size == 8) {
    std::string_view footer = in.rest();
    if (footer.starts_with('\n')) {
      footer.remove_prefix(1);
      const size_t end = footer.find('\n');
      if (end != std::string_view::npos) zone.rule = parse_posix_zone_rule(footer.substr(0, end));
    }
  }
  return zone;
}

namespace {

// The rule's changes after the last recorded one, around a year.
std::vector<ZoneTransition> rule_changes_near(const SystemZone& zone, int64_t year) {
  std::vector<ZoneTransition> out;
  if (!zone.rule || !zone.rule->daylight) return out;
  const int64_t last =
      zone.transitions.empty() ? std::numeric_limits<int64_t>::min() : zone.transitions.back().at;
  for (int64_t y = year - 1; y <= year + 1; ++y) {
    for (const ZoneTransition& t : posix_rule_transitions(*zone.rule, y)) {
      if (t.at > last) out.push_back(t);
    }
  }
  return out;
}

int64_t year_of(int64_t seconds) {
  return base::civil_from_days(floor_div(seconds, 86400)).year;
}

int32_t offset_after_history(const SystemZone& zone) {
  if (!zone.transitions.empty()) return zone.transitions.back().after;
  if (zone.rule && !zone.rule->daylight) return zone.rule->standard;
  return zone.initial;
}

}  // namespace

int32_t system_offset_at_instant(const SystemZone& zone, int64_t instant) {
  const auto& history = zone.transitions;
  if (!history.empty() && instant < history.back().at) {
    const auto it = std::upper_bound(history.begin(), history.end(), instant,
                                     [](int64_t t, const ZoneTransition& z) { return t < z.at; });
    return it == history.begin() ? zone.initial : std::prev(it)->after;
  }
  if (history.empty() && !zone.rule) return zone.initial;
  int32_t offset = offset_after_history(zone);
  for (const ZoneTransition& t : rule_changes_near(zone, year_of(instant))) {
    if (t.at <= instant) offset = t.after;
  }
  return offset;
}

int32_t system_offset_at_wall(const SystemZone& zone, int64_t wall) {
  const auto& history = zone.transitions;
  if (!history.empty() && wall < history.back().wall) {
    const auto it = std::upper_bound(history.begin(), history.end(), wall,
                                     [](int64_t w, const ZoneTransition& z) { return w < z.wall; });
    return it == history.begin() ? zone.initial : std::prev(it)->after;
  }
  if (history.empty() && !zone.rule) return zone.initial;
  int32_t offset = offset_after_history(zone);
  for (const ZoneTransition& t : rule_changes_near(zone, year_of(wall))) {
    if (t.wall <= wall) offset = t.after;
  }
  return offset;
}

std::shared_ptr<const SystemZone> load_system_zone(std::string_view name) {
  if (!is_region_name(name)) return nullptr;
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const SystemZone>, std::less<>> loaded;
  std::lock_guard lock(mutex);
  if (const auto it = loaded.find(name); it != loaded.end()) return it->second;
  std::shared_ptr<const SystemZone> zone;
  if (const auto bytes = read_small_file(zone_root() + "/" + std::string(name))) {
    if (auto parsed = parse_tzif(*bytes, std::string(name))) {
      zone = std::make_shared<const SystemZone>(std::move(*parsed));
    }
  }
  if (loaded.size() < 4096) loaded.emplace(std::string(name), zone);
  return zone;
}

std::optional<std::string> system_zone_name(std::string_view tzid) {
  tzid = normalized_tzid(tzid);
  for (size_t start = 0; start < tzid.size();) {
    const std::string_view candidate = tzid.substr(start);
    if (load_system_zone(candidate)) return std::string(candidate);
    const size_t slash = tzid.find('/', start);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (auto mapped = zone_for_windows_name(tzid); mapped && load_system_zone(*mapped)) {
    return mapped;
  }
  return std::nullopt;
}

const std::vector<std::string>& system_zone_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    const auto table = read_small_file(zone_root() + "/zone1970.tab");
    if (!table) return out;
    std::istringstream lines(*table);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::string codes, coordinates, name;
      if (fields >> codes >> coordinates >> name) out.push_back(name);
    }
    return out;
  }();
  return names;
}

}  // namespace qm::formats
