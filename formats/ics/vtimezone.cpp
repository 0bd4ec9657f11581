#include "formats/ics/vtimezone.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/date_time.h"
#include "base/unicode.h"
#include "formats/ics/values.h"
#include "formats/text/escapes.h"

namespace qm::formats {
namespace {

constexpr size_t kMaxSubComponents = 64;
constexpr size_t kSamples = 731;

std::string offset_text(int32_t offset) {
  const int32_t a = offset < 0 ? -offset : offset;
  return fmt::format("{}{:02}{:02}", offset < 0 ? '-' : '+', (a / 60) % 100, a % 60);
}

std::optional<int32_t> read_offset(const Component& c, std::string_view name) {
  const ContentLine* line = find_property(c, name);
  if (line == nullptr) return std::nullopt;
  return parse_utc_offset(line->value);
}

std::vector<int32_t> sample_offsets(const ZoneRules& zone, int64_t year) {
  year = std::clamp<int64_t>(year, 1971, 2400);
  const int64_t first = *base::days_from_civil(year, 1, 1) * 86400 + 12 * 3600;
  // The zone is only looked at here; the cached zone shares it without copying.
  CachedZone cached =
      new_cached_zone(std::shared_ptr<const ZoneRules>(&zone, [](const ZoneRules*) {}));
  std::vector<int32_t> offsets(kSamples);
  for (size_t i = 0; i < kSamples; ++i) {
    offsets[i] = cached_zone_offset(cached, first + static_cast<int64_t>(i) * 86400);
  }
  return offsets;
}

}  // namespace

std::optional<ZoneRules> parse_vtimezone(const Component& vtimezone) {
  const ContentLine* tzid_line = find_property(vtimezone, "TZID");
  if (tzid_line == nullptr) return std::nullopt;
  const std::string tzid(base::trim_white_space(tzid_line->value));
  if (tzid.empty()) return std::nullopt;
  ZoneRules zone{tzid, {}, nullptr};
  const size_t looked_at = std::min(vtimezone.components.size(), kMaxSubComponents);
  for (size_t i = 0; i < looked_at; ++i) {
    const Component& sub = vtimezone.components[i];
    if (sub.name != "STANDARD" && sub.name != "DAYLIGHT") continue;
    const auto to = read_offset(sub, "TZOFFSETTO");
    if (!to) continue;
    ZoneObservance o;
    o.offset_to = *to;
    o.offset_from = read_offset(sub, "TZOFFSETFROM").value_or(*to);
    o.is_daylight = sub.name == "DAYLIGHT";
    if (const ContentLine* dtstart = find_property(sub, "DTSTART")) {
      const auto time =
          parse_ics_time(dtstart->value, property_param(*dtstart, "VALUE"), std::nullopt);
      o.dtstart = time ? time->seconds : 0;
    }
    if (const ContentLine* rrule = find_property(sub, "RRULE")) {
      auto rule = parse_rrule(rrule->value);
      if (rule) o.rule = std::move(*rule);
    }
    for (const ContentLine& line : sub.properties) {
      if (!base::equals_ignore_ascii_case(line.name, "RDATE")) continue;
      const auto value_param = property_param(line, "VALUE");
      size_t pieces = 0;
      size_t start = 0;
      while (pieces < kMaxRdates && o.rdates.size() < kMaxRdates && start <= line.value.size()) {
        const size_t comma = std::min(line.value.find(',', start), line.value.size());
        const auto time = parse_ics_time(std::string_view(line.value).substr(start, comma - start),
                                         value_param, std::nullopt);
        if (time) o.rdates.push_back(time->seconds);
        ++pieces;
        start = comma + 1;
      }
    }
    zone.observances.push_back(std::move(o));
  }
  if (!zone.observances.empty()) return zone;
  if (const auto offset = fixed_offset_from_tzid(tzid)) return fixed_offset_zone(tzid, *offset);
  return std::nullopt;
}

Component write_vtimezone(const ZoneRules& zone) {
  Component out{"VTIMEZONE", {}, {}};
  add_property(out, "TZID", {}, remove_control_chars(base::trim_white_space(zone.tzid)));
  const size_t count = std::min(zone.observances.size(), kMaxSubComponents);
  for (size_t i = 0; i < count; ++i) {
    const ZoneObservance& o = zone.observances[i];
    Component sub{o.is_daylight ? "DAYLIGHT" : "STANDARD", {}, {}};
    int64_t dtstart = o.dtstart;
    if (!o.rule && o.rdates.empty() && dtstart < 0) dtstart = 0;
    add_property(sub, "DTSTART", {}, format_ics_datetime(dtstart));
    add_property(sub, "TZOFFSETFROM", {}, offset_text(o.offset_from));
    add_property(sub, "TZOFFSETTO", {}, offset_text(o.offset_to));
    if (o.rule) add_property(sub, "RRULE", {}, format_rrule(*o.rule));
    if (!o.rdates.empty()) {
      std::string dates;
      const size_t n = std::min(o.rdates.size(), kMaxRdates);
      for (size_t j = 0; j < n; ++j) {
        if (j > 0) dates += ',';
        dates += format_ics_datetime(o.rdates[j]);
      }
      add_property(sub, "RDATE", {}, std::move(dates));
    }
    out.components.push_back(std::move(sub));
  }
  return out;
}

std::string fixed_offset_tzid(int32_t offset_min) {
  const int64_t a = offset_min < 0 ? -int64_t{offset_min} : offset_min;
  return fmt::format("UTC{}{:02}:{:02}", offset_min < 0 ? '-' : '+', a / 60, a % 60);
}

Component fixed_offset_vtimezone(int32_t offset_min) {
  const std::string tzid = fixed_offset_tzid(offset_min);
  Component out{"VTIMEZONE", {}, {}};
  add_property(out, "TZID", {}, tzid);
  Component standard{"STANDARD", {}, {}};
  add_property(standard, "DTSTART", {}, "19700101T000000");
  add_property(standard, "TZOFFSETFROM", {}, offset_text(offset_min));
  add_property(standard, "TZOFFSETTO", {}, offset_text(offset_min));
  add_property(standard, "TZNAME", {}, tzid);
  out.components.push_back(std::move(standard));
  return out;
}

std::optional<std::string> matching_builtin_zone_name(const ZoneRules& zone, int64_t year) {
  const std::vector<int32_t> offsets = sample_offsets(zone, year);
  const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
  if (*low == *high) return std::nullopt;
  for (const BuiltinZoneRow& row : builtin_zone_rows()) {
    if (row.standard != *low || row.rule == 0) continue;
    const auto candidate = zone_from_tzid(row.names.front());
    if (candidate && sample_offsets(*candidate, year) == offsets) {
      return std::string(row.names.front());
    }
  }
  return std::nullopt;
}

bool zone_offsets_agree(const ZoneRules& a, const ZoneRules& b, int64_t year) {
  return sample_offsets(a, year) == sample_offsets(b, year);
}

std::optional<std::string> matching_system_zone_name(const ZoneRules& zone, int64_t year) {
  const std::vector<int32_t> offsets = sample_offsets(zone, year);
  const int64_t first =
      *base::days_from_civil(std::clamp<int64_t>(year, 1971, 2400), 1, 1) * 86400 + 12 * 3600;
  for (const std::string& name : system_zone_names()) {
    const auto system = load_system_zone(name);
    if (!system) continue;
    bool same = true;
    for (size_t i = 0; i < kSamples && same; ++i) {
      same =
          system_offset_at_instant(*system, first + static_cast<int64_t>(i) * 86400) == offsets[i];
    }
    if (same) return name;
  }
  return std::nullopt;
}

}  // namespace qm::formats
