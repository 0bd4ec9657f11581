#include "engine/views/time_zones.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "base/date_time.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "formats/ics/rrule.h"

namespace qm::engine {
namespace {

constexpr size_t kMaxZoneTextBytes = 64;

constexpr std::string_view kCommonZones[] = {
    "Pacific/Honolulu",
    "America/Anchorage",
    "America/Los_Angeles",
    "America/Vancouver",
    "America/Tijuana",
    "America/Phoenix",
    "America/Denver",
    "America/Edmonton",
    "America/Chicago",
    "America/Winnipeg",
    "America/Regina",
    "America/Mexico_City",
    "America/New_York",
    "America/Toronto",
    "America/Detroit",
    "America/Bogota",
    "America/Lima",
    "America/Halifax",
    "America/Caracas",
    "America/Puerto_Rico",
    "America/St_Johns",
    "America/Sao_Paulo",
    "America/Argentina/Buenos_Aires",
    "Atlantic/Reykjavik",
    "UTC",
    "Europe/London",
    "Europe/Dublin",
    "Europe/Lisbon",
    "Africa/Lagos",
    "Europe/Paris",
    "Europe/Berlin",
    "Europe/Madrid",
    "Europe/Rome",
    "Europe/Amsterdam",
    "Europe/Brussels",
    "Europe/Zurich",
    "Europe/Stockholm",
    "Europe/Warsaw",
    "Africa/Johannesburg",
    "Africa/Cairo",
    "Europe/Athens",
    "Europe/Helsinki",
    "Europe/Kyiv",
    "Europe/Istanbul",
    "Europe/Moscow",
    "Asia/Riyadh",
    "Africa/Nairobi",
    "Asia/Dubai",
    "Asia/Karachi",
    "Asia/Kolkata",
    "Asia/Kathmandu",
    "Asia/Dhaka",
    "Asia/Bangkok",
    "Asia/Shanghai",
    "Asia/Singapore",
    "Asia/Tokyo",
    "Asia/Seoul",
    "Australia/Adelaide",
    "Australia/Brisbane",
    "Australia/Sydney",
    "Australia/Perth",
    "Pacific/Auckland",
};

bool has_control_or_space(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = base::decode_utf8(text, pos);
    if (base::is_control(c) || base::is_white_space(c)) return true;
  }
  return false;
}

// b - a, saturating at the ends of the range.
int64_t difference(int64_t a, int64_t b) {
  int64_t out = 0;
  if (__builtin_sub_overflow(b, a, &out)) {
    return b > a ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return out;
}

}  // namespace

std::span<const std::string_view> common_time_zone_names() {
  return kCommonZones;
}

std::optional<formats::ZoneRules> parse_time_zone(std::string_view text) {
  const std::string_view trimmed = base::trim_white_space(text);
  if (trimmed.empty() || trimmed.size() > kMaxZoneTextBytes || has_control_or_space(trimmed)) {
    return std::nullopt;
  }
  return formats::zone_from_tzid(trimmed);
}

bool is_valid_time_zone(std::string_view text) {
  return parse_time_zone(text).has_value();
}

std::optional<int32_t> zone_offset_at(std::string_view text, int64_t unix) {
  const std::optional<formats::ZoneRules> zone = parse_time_zone(text);
  if (!zone) return std::nullopt;
  return formats::local_offset(*zone, unix);
}

std::string time_zone_label(std::string_view text, int64_t unix) {
  const int32_t offset = zone_offset_at(text, unix).value_or(0);
  const int32_t magnitude = std::abs(offset);
  std::string name(base::trim_white_space(text));
  std::replace(name.begin(), name.end(), '_', ' ');
  return fmt::format("(UTC{}{:02}:{:02}) {}", offset < 0 ? "-" : "+", magnitude / 60,
                     magnitude % 60, name);
}

std::optional<std::string> canonical_time_zone_name(std::string_view text) {
  if (!parse_time_zone(text)) return std::nullopt;
  const std::string_view trimmed = base::trim_white_space(text);
  for (std::string_view name : kCommonZones) {
    if (base::equals_ignore_ascii_case(name, trimmed)) return std::string(name);
  }
  return std::string(trimmed);
}

std::vector<formats::Occurrence> expand_occurrences(const model::Appointment& appointment,
                                                    formats::ZoneRules zone, int64_t from,
                                                    int64_t to, size_t max) {
  const base::DateTime& start = appointment.start;
  const base::DateTime& end = appointment.end;
  std::optional<formats::RecurrenceRule> rule;
  if (appointment.recurrence) {
    auto parsed = formats::parse_rrule(appointment.recurrence->rrule);
    if (parsed) rule = std::move(*parsed);
  }
  if (!rule) {
    if (start.unix < to && (start.unix >= from || end.unix > from)) return {{start, end}};
    return {};
  }
  formats::CachedZone cached = formats::new_cached_zone(std::move(zone));
  const int64_t duration = std::max<int64_t>(difference(start.unix, end.unix), 0);
  const int64_t local_start =
      base::local_seconds(start.unix, formats::cached_zone_offset(cached, start.unix));
  const std::vector<base::DateTime>& exdates = appointment.recurrence->exdates;
  const formats::WallToInstant to_instant = [&cached](int64_t wall) {
    return formats::offset_at_instant(cached, wall).first;
  };
  const formats::ExcludedCheck excluded = [&exdates](int64_t, int64_t instant) {
    return std::any_of(exdates.begin(), exdates.end(),
                       [&](const base::DateTime& ex) { return ex.unix == instant; });
  };
  std::vector<formats::Occurrence> out;
  for (const auto& [wall, instant] :
       formats::expand_rrule(*rule, local_start, duration, to_instant, excluded, from, to,
                             std::min(max, kMaxOccurrences), kMaxOccurrenceSteps)) {
    (void)wall;
    const int64_t finish = base::add_seconds(base::DateTime{instant, 0}, duration).unix;
    out.push_back({{instant, formats::cached_zone_offset(cached, instant)},
                   {finish, formats::cached_zone_offset(cached, finish)}});
  }
  return out;
}

}  // namespace qm::engine
