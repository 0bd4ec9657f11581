#include "engine/selections/record_selections.h"

#include <algorithm>
#include <functional>

#include "formats/ics/expand.h"
#include "formats/ics/zone.h"

namespace qm::engine {

namespace {

bool sends(const model::Rule& rule) {
  return std::any_of(rule.conditions.begin(), rule.conditions.end(), [](const auto& c) {
    return std::holds_alternative<model::cond::AfterSending>(c);
  });
}

template <class Keep>
std::vector<model::Rule> rules_where(const std::vector<model::Rule>& rules, Keep keep) {
  std::vector<model::Rule> out;
  for (const model::Rule& rule : rules) {
    if (keep(rule)) out.push_back(rule);
  }
  return out;
}

bool occurs_in(const model::Appointment& a, const TimeWindow& window) {
  int64_t duration = 0;
  if (__builtin_sub_overflow(a.end.unix, a.start.unix, &duration)) {
    duration = a.end.unix > a.start.unix ? INT64_MAX : 0;
  }
  duration = std::max<int64_t>(duration, 0);
  const std::optional<std::string> tz = model::appointment_time_zone(a);
  std::optional<formats::ZoneRules> zone;
  if (!a.all_day && a.recurrence && tz) zone = formats::zone_from_tzid(*tz);
  std::vector<formats::Occurrence> found;
  if (zone) {
    formats::CachedZone cached = formats::new_cached_zone(std::move(*zone));
    const int32_t start_offset = formats::cached_zone_offset(cached, a.start.unix);
    found = formats::appointment_occurrences(
        a, base::local_seconds(a.start.unix, start_offset), duration,
        [&](int64_t wall) { return formats::offset_at_instant(cached, wall).first; },
        [&](int64_t instant) { return formats::cached_zone_offset(cached, instant); }, window.start,
        window.end, 1);
  } else {
    const int32_t offset = a.start.offset_min;
    found = formats::appointment_occurrences(
        a, base::local_seconds(a.start.unix, offset), duration,
        [offset](int64_t wall) { return base::local_seconds(wall, -offset); },
        [offset](int64_t) { return offset; }, window.start, window.end, 1);
  }
  return !found.empty();
}

}  // namespace

std::vector<model::Rule> receive_rules(const std::vector<model::Rule>& rules) {
  return rules_where(rules, [](const model::Rule& r) { return r.enabled && !sends(r); });
}

std::vector<model::Rule> send_rules(const std::vector<model::Rule>& rules) {
  return rules_where(rules, [](const model::Rule& r) { return r.enabled && sends(r); });
}

std::vector<model::Rule> chosen_or_enabled_rules(const std::vector<model::Rule>& rules,
                                                 const std::optional<std::vector<uint64_t>>& ids) {
  if (!ids) return enabled_rules(rules);
  return rules_where(rules, [&](const model::Rule& r) {
    return std::find(ids->begin(), ids->end(), r.id) != ids->end();
  });
}

std::vector<model::Rule> enabled_rules(const std::vector<model::Rule>& rules) {
  return rules_where(rules, [](const model::Rule& r) { return r.enabled; });
}

std::optional<model::PostalAddress> business_address(
    const std::vector<model::PostalAddress>& addresses) {
  for (const model::PostalAddress& address : addresses) {
    if (base::equals_ignore_ascii_case(address.kind, "business")) return address;
  }
  return std::nullopt;
}

std::vector<model::Appointment> appointments_absent_or_in_folder(
    const model::RecordMap<model::Appointment>& first,
    const model::RecordMap<model::Appointment>& second, model::FolderId in_first,
    model::FolderId in_second) {
  std::vector<model::Appointment> out;
  for (const model::Appointment& a : first) {
    if (a.folder != in_first) continue;
    const model::Appointment* other = second.find(a.id);
    if (other == nullptr || other->folder == in_second) out.push_back(a);
  }
  return out;
}

std::vector<model::Appointment> appointments_in_window(const model::Mailbox& data,
                                                       model::FolderId folder,
                                                       std::optional<TimeWindow> window) {
  std::vector<model::Appointment> out;
  for (const model::Appointment& a : data.appointments) {
    if (a.folder != folder) continue;
    if (window && !occurs_in(a, *window)) continue;
    out.push_back(a);
  }
  return out;
}

}  // namespace qm::engine
