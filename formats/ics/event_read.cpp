#include "formats/ics/event_read.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "base/fnv.h"
#include "base/unicode.h"
#include "formats/ics/rrule.h"
#include "formats/ics/system_zone.h"
#include "formats/ics/vtimezone.h"
#include "formats/text/escapes.h"
#include "mime/address.h"

namespace qm::formats {
namespace {

constexpr size_t kMaxZoneCache = 16;
constexpr size_t kMaxZoneNameCache = 1000;
constexpr std::string_view kImportUidSuffix = "@import.quillmere.invalid";

std::string tzid_key(std::string_view tzid) {
  return base::ascii_lower(strip_outer_quotes(base::trim_white_space(tzid)));
}

// Unescaped, trimmed, upper case; empty when missing.
std::string upper_value(const std::vector<ContentLine>& properties, std::string_view name) {
  const ContentLine* line = first_property(properties, name);
  if (line == nullptr) return {};
  return base::ascii_upper(base::trim_white_space(unescape_text_value(line->value)));
}

std::string upper_param(const ContentLine& line, std::string_view name) {
  const auto value = property_param(line, name);
  return value ? base::ascii_upper(base::trim_white_space(*value)) : std::string();
}

model::ShowAs read_show_as(const std::vector<ContentLine>& properties,
                           const std::optional<std::string>& status) {
  const std::string busy = upper_value(properties, "X-MICROSOFT-CDO-BUSYSTATUS");
  if (busy == "FREE") return model::ShowAs::Free;
  if (busy == "WORKINGELSEWHERE") return model::ShowAs::WorkingElsewhere;
  if (busy == "TENTATIVE") return model::ShowAs::Tentative;
  if (busy == "BUSY") return model::ShowAs::Busy;
  if (busy == "OOF") return model::ShowAs::OutOfOffice;
  if (upper_value(properties, "TRANSP") == "TRANSPARENT") return model::ShowAs::Free;
  if (status && *status == "TENTATIVE") return model::ShowAs::Tentative;
  return model::ShowAs::Busy;
}

std::string generated_uid(const Component& vevent) {
  uint64_t hash = base::kFnv1a64OffsetBasis;
  for (const ContentLine& line : vevent.properties) {
    hash = base::fnv1a64(line.name, hash);
    hash = base::fnv1a64(line.value, hash);
  }
  return fmt::format("{:016x}{}", hash, kImportUidSuffix);
}

// Whether the zone's offset changes within the two years sampled from `year`.
bool offsets_vary(const ZoneRules& zone, int64_t year) {
  const int64_t first = *base::days_from_civil(std::clamp<int64_t>(year, 1971, 2400), 1, 1) * 86400;
  OffsetCache cache;
  const int32_t base_offset = local_offset_cached(zone, first, cache);
  for (int64_t day = 0; day < 731; day += 7) {
    if (local_offset_cached(zone, first + day * 86400, cache) != base_offset) return true;
  }
  return false;
}

// The name under which a DTSTART's zone is stored with the appointment: a built-in zone
// whose offsets agree, else the system zone that the TZID names or that agrees, so that a
// recurring event keeps its zone's changes of offset.
std::optional<std::string> event_zone_name(IcsReadContext& context, const ImportedEvent& event) {
  const std::string key = tzid_key(*event.start_tzid);
  if (const auto it = context.zone_name_cache.find(key); it != context.zone_name_cache.end()) {
    return it->second;
  }
  const int64_t year = base::civil_from_days(floor_div(event.start_local, 86400)).year;
  std::optional<std::string> result;
  const auto index = context.zone_index.find(key);
  if (index != context.zone_index.end() && index->second < context.zones.size()) {
    const ZoneRules& zone = *context.zones[index->second];
    const auto found = matching_builtin_zone_name(zone, year);
    if (found) {
      const auto own = builtin_zone_name(*event.start_tzid);
      std::optional<ZoneRules> own_zone;
      if (own) own_zone = zone_from_tzid(*own);
      result = (own_zone && matching_builtin_zone_name(*own_zone, year) == found) ? own : found;
    } else if (offsets_vary(zone, year)) {
      if (const auto named = system_zone_name(*event.start_tzid)) {
        const auto system = zone_from_tzid(*named);
        if (system && zone_offsets_agree(zone, *system, year)) result = named;
      }
      if (!result) result = matching_system_zone_name(zone, year);
    }
  } else {
    result = builtin_zone_name(*event.start_tzid);
    if (!result) result = system_zone_name(*event.start_tzid);
  }
  if (context.zone_name_cache.size() < kMaxZoneNameCache) context.zone_name_cache[key] = result;
  return result;
}

}  // namespace

const ContentLine* first_property(const std::vector<ContentLine>& properties,
                                  std::string_view name) {
  for (const ContentLine& line : properties) {
    if (base::equals_ignore_ascii_case(line.name, name)) return &line;
  }
  return nullptr;
}

IcsReadContext new_ics_read_context(std::vector<ZoneRules> zones, int32_t default_offset) {
  IcsReadContext context;
  context.default_offset = default_offset;
  for (ZoneRules& zone : zones) {
    const std::string key = base::ascii_lower(zone.tzid);
    context.zone_index.emplace(key, context.zones.size());
    context.zones.push_back(std::make_shared<const ZoneRules>(std::move(zone)));
  }
  return context;
}

std::shared_ptr<const ZoneRules> find_zone_for_tzid(const IcsReadContext& context,
                                                    std::string_view tzid) {
  const std::string_view text = strip_outer_quotes(base::trim_white_space(tzid));
  if (const auto it = context.zone_index.find(base::ascii_lower(text));
      it != context.zone_index.end() && it->second < context.zones.size()) {
    return context.zones[it->second];
  }
  if (auto zone = zone_from_tzid(text)) return std::make_shared<const ZoneRules>(std::move(*zone));
  return nullptr;
}

namespace {

CachedZone* cached_zone_for(IcsReadContext& context, std::string_view tzid) {
  const std::string key = tzid_key(tzid);
  auto it = context.zone_cache.find(key);
  if (it == context.zone_cache.end()) {
    if (context.zone_cache.size() >= kMaxZoneCache) context.zone_cache.clear();
    std::optional<CachedZone> outcome;
    if (auto zone = find_zone_for_tzid(context, tzid)) outcome = new_cached_zone(std::move(zone));
    it = context.zone_cache.emplace(key, std::move(outcome)).first;
  }
  return it->second ? &*it->second : nullptr;
}

}  // namespace

base::DateTime resolve_ics_time(IcsReadContext& context, const IcsTime& time) {
  const int32_t fallback = context.default_offset;
  switch (time.kind) {
    case IcsTime::Kind::Utc:
      return {time.seconds, 0};
    case IcsTime::Kind::Date:
      break;
    case IcsTime::Kind::Local:
      if (time.tzid) {
        if (CachedZone* zone = cached_zone_for(context, *time.tzid)) {
          const auto [instant, offset] = offset_at_instant(*zone, time.seconds);
          return {instant, offset};
        }
      }
      break;
  }
  return {sub_sat(time.seconds, int64_t{fallback} * 60), fallback};
}

std::optional<std::pair<IcsTime, base::DateTime>> read_date_property(
    const std::vector<ContentLine>& properties, IcsReadContext& context, std::string_view name) {
  const ContentLine* line = first_property(properties, name);
  if (line == nullptr) return std::nullopt;
  auto time =
      parse_ics_time(line->value, property_param(*line, "VALUE"), property_param(*line, "TZID"));
  if (!time) return std::nullopt;
  const base::DateTime resolved = resolve_ics_time(context, *time);
  return std::pair{std::move(*time), resolved};
}

std::vector<base::DateTime> read_date_list_property(const std::vector<ContentLine>& properties,
                                                    IcsReadContext& context,
                                                    std::string_view name) {
  std::vector<base::DateTime> out;
  for (const ContentLine& line : properties) {
    if (!base::equals_ignore_ascii_case(line.name, name)) continue;
    const auto value_param = property_param(line, "VALUE");
    const auto tzid_param = property_param(line, "TZID");
    size_t start = 0;
    while (start <= line.value.size()) {
      const size_t comma = std::min(line.value.find(',', start), line.value.size());
      std::string_view piece = std::string_view(line.value).substr(start, comma - start);
      piece = piece.substr(0, piece.find('/'));
      if (const auto time = parse_ics_time(piece, value_param, tzid_param)) {
        out.push_back(resolve_ics_time(context, *time));
        if (out.size() >= kMaxDateList) return out;
      }
      start = comma + 1;
    }
  }
  return out;
}

std::string read_text_property(const std::vector<ContentLine>& properties, std::string_view name) {
  const ContentLine* line = first_property(properties, name);
  if (line == nullptr) return {};
  const std::string text = unescape_text_value(line->value);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::vector<std::string> read_categories(const std::vector<ContentLine>& properties) {
  CategorySet set;
  for (const ContentLine& line : properties) {
    if (!base::equals_ignore_ascii_case(line.name, "CATEGORIES")) continue;
    if (set.names.size() >= kMaxCategories) break;
    for (const std::string& piece : split_escaped_list(line.value, ',', kMaxCategories)) {
      add_category_once(set, piece);
    }
  }
  return std::move(set.names);
}

std::optional<mime::Mailbox> address_from_property(const ContentLine& line) {
  std::string_view value = base::trim_white_space(line.value);
  if (base::starts_with_ignore_ascii_case(value, "mailto:")) {
    value = base::trim_white_space(value.substr(7));
  }
  // "%40" stands for the at sign.
  std::string address;
  address.reserve(value.size());
  for (size_t i = 0; i < value.size();) {
    if (value.substr(i, 3) == "%40") {
      address += '@';
      i += 3;
    } else {
      address += value[i++];
    }
  }
  if (address.empty()) return std::nullopt;
  std::optional<std::string_view> name;
  if (const auto cn = property_param(line, "CN")) {
    const std::string_view trimmed = base::trim_white_space(*cn);
    if (!trimmed.empty()) name = trimmed;
  }
  return mime::make_mailbox(name, address);
}

std::optional<model::Attendee> attendee_from_property(const ContentLine& line) {
  auto mailbox = address_from_property(line);
  if (!mailbox) return std::nullopt;
  model::Attendee attendee;
  attendee.mailbox = std::move(*mailbox);
  const std::string cutype = upper_param(line, "CUTYPE");
  const std::string role = upper_param(line, "ROLE");
  if (cutype == "ROOM" || cutype == "RESOURCE") {
    attendee.role = model::AttendeeRole::Resource;
  } else if (role == "OPT-PARTICIPANT" || role == "NON-PARTICIPANT") {
    attendee.role = model::AttendeeRole::Optional;
  }
  const std::string partstat = upper_param(line, "PARTSTAT");
  if (partstat == "ACCEPTED") {
    attendee.response = model::AttendeeResponse::Accepted;
  } else if (partstat == "TENTATIVE") {
    attendee.response = model::AttendeeResponse::Tentative;
  } else if (partstat == "DECLINED") {
    attendee.response = model::AttendeeResponse::Declined;
  }
  return attendee;
}

std::vector<model::Attendee> read_attendees(const std::vector<ContentLine>& properties) {
  std::vector<model::Attendee> out;
  size_t seen = 0;
  for (const ContentLine& line : properties) {
    if (!base::equals_ignore_ascii_case(line.name, "ATTENDEE")) continue;
    if (seen++ >= kMaxAttendees) break;
    if (auto attendee = attendee_from_property(line)) out.push_back(std::move(*attendee));
  }
  return out;
}

std::optional<base::DateTime> read_alarm_trigger(const std::vector<Component>& children,
                                                 IcsReadContext& context,
                                                 const std::optional<base::DateTime>& start,
                                                 const std::optional<base::DateTime>& end) {
  const auto alarm = std::find_if(children.begin(), children.end(),
                                  [](const Component& c) { return c.name == "VALARM"; });
  if (alarm == children.end()) return std::nullopt;
  const ContentLine* trigger = find_property(*alarm, "TRIGGER");
  if (trigger == nullptr) return std::nullopt;
  const auto value_param = property_param(*trigger, "VALUE");
  const std::string_view value = trigger->value;
  const bool absolute =
      (value_param && base::equals_ignore_ascii_case(*value_param, "DATE-TIME")) ||
      (value.find_first_of("Pp") == std::string_view::npos &&
       value.find_first_of("Tt") != std::string_view::npos);
  if (absolute) {
    const auto time = parse_ics_time(value, "DATE-TIME", property_param(*trigger, "TZID"));
    if (!time) return std::nullopt;
    return resolve_ics_time(context, *time);
  }
  const auto duration = parse_ics_duration(value);
  if (!duration) return std::nullopt;
  const auto related = property_param(*trigger, "RELATED");
  std::optional<base::DateTime> anchor;
  if (related && base::equals_ignore_ascii_case(*related, "END") && end) {
    anchor = end;
  } else {
    anchor = start ? start : end;
  }
  if (!anchor) return std::nullopt;
  return base::DateTime{add_sat(anchor->unix, *duration), anchor->offset_min};
}

std::optional<ImportedEvent> vevent_to_appointment(const Component& vevent,
                                                   IcsReadContext& context) {
  const std::vector<ContentLine>& props = vevent.properties;
  auto start = read_date_property(props, context, "DTSTART");
  if (!start) return std::nullopt;
  ImportedEvent event;
  model::Appointment& a = event.appointment;
  const IcsTime& start_time = start->first;
  a.start = start->second;
  a.all_day = start_time.kind == IcsTime::Kind::Date;
  event.start_local = start_time.seconds;
  if (start_time.kind == IcsTime::Kind::Local && start_time.tzid &&
      cached_zone_for(context, *start_time.tzid) != nullptr) {
    event.start_tzid = std::string(strip_outer_quotes(base::trim_white_space(*start_time.tzid)));
  }

  if (const auto end = read_date_property(props, context, "DTEND")) {
    a.end = end->second;
  } else if (const ContentLine* duration_line = first_property(props, "DURATION");
             duration_line != nullptr && parse_ics_duration(duration_line->value)) {
    a.end = {add_sat(a.start.unix, *parse_ics_duration(duration_line->value)), a.start.offset_min};
  } else if (a.all_day) {
    a.end = {add_sat(a.start.unix, 86400), a.start.offset_min};
  } else {
    a.end = a.start;
  }
  if (a.end.unix < a.start.unix) a.end = a.start;

  if (std::string status = upper_value(props, "STATUS"); !status.empty()) {
    event.status = std::move(status);
  }
  a.show_as = read_show_as(props, event.status);

  if (const auto trigger = read_alarm_trigger(vevent.components, context, a.start, a.end)) {
    const int64_t minutes = floor_div(sub_sat(a.start.unix, trigger->unix), 60);
    a.reminder_min = static_cast<uint32_t>(std::clamp<int64_t>(minutes, 0, 525600));
  }
  if (const ContentLine* organizer = first_property(props, "ORGANIZER")) {
    a.organizer = address_from_property(*organizer);
  }
  a.attendees = read_attendees(props);
  a.is_meeting = !a.attendees.empty();

  if (const ContentLine* rrule = first_property(props, "RRULE")) {
    const std::string_view text = base::trim_white_space(rrule->value);
    if (parse_rrule(text)) {
      a.recurrence =
          model::Recurrence{std::string(text), read_date_list_property(props, context, "EXDATE")};
    }
  }
  a.is_private = [&] {
    const std::string cls = upper_value(props, "CLASS");
    return cls == "PRIVATE" || cls == "CONFIDENTIAL";
  }();
  if (const ContentLine* uid = first_property(props, "UID");
      uid != nullptr && !base::trim_white_space(unescape_text_value(uid->value)).empty()) {
    a.uid = std::string(base::trim_white_space(unescape_text_value(uid->value)));
  } else {
    a.uid = generated_uid(vevent);
  }
  if (const auto recurrence_id = read_date_property(props, context, "RECURRENCE-ID")) {
    a.recurrence_id = recurrence_id->second;
    event.recurrence_id = recurrence_id->second;
  }
  if (event.start_tzid) a.tz = event_zone_name(context, event);
  a.subject = read_text_property(props, "SUMMARY");
  a.location = read_text_property(props, "LOCATION");
  a.body = read_text_property(props, "DESCRIPTION");
  a.categories = read_categories(props);
  if (const ContentLine* sequence = first_property(props, "SEQUENCE")) {
    event.sequence = static_cast<uint32_t>(
        parse_unsigned_decimal(base::trim_white_space(unescape_text_value(sequence->value)),
                               UINT32_MAX)
            .value_or(0));
  }
  event.rdates = read_date_list_property(props, context, "RDATE");
  return event;
}

void attach_overrides_to_masters(std::vector<ImportedEvent>& events) {
  std::vector<std::pair<std::string, base::DateTime>> overrides;
  for (const ImportedEvent& event : events) {
    if (event.recurrence_id && overrides.size() < kMaxOverrides) {
      overrides.emplace_back(event.appointment.uid, *event.recurrence_id);
    }
  }
  std::unordered_map<std::string, size_t> masters;
  for (size_t i = 0; i < events.size(); ++i) {
    if (!events[i].recurrence_id) masters.emplace(events[i].appointment.uid, i);
  }
  for (const auto& [uid, when] : overrides) {
    const auto it = masters.find(uid);
    if (it == masters.end()) continue;
    auto& recurrence = events[it->second].appointment.recurrence;
    if (!recurrence || recurrence->exdates.size() >= kMaxExdates) continue;
    const bool present = std::any_of(recurrence->exdates.begin(), recurrence->exdates.end(),
                                     [&](const base::DateTime& d) { return d.unix == when.unix; });
    if (!present) recurrence->exdates.push_back(when);
  }
}

}  // namespace qm::formats
