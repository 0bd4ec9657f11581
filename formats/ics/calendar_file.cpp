#include "formats/ics/calendar_file.h"

#include <algorithm>

#include "base/unicode.h"
#include "formats/ics/task_ics.h"
#include "formats/ics/vtimezone.h"
#include "formats/text/escapes.h"
#include "formats/text/text_bytes.h"

namespace qm::formats {
namespace {

constexpr std::string_view kFormat = "ics";

struct MethodName {
  ItipMethod::Kind kind;
  std::string_view text;
};
constexpr MethodName kMethods[] = {
    {ItipMethod::Kind::Publish, "PUBLISH"}, {ItipMethod::Kind::Request, "REQUEST"},
    {ItipMethod::Kind::Reply, "REPLY"},     {ItipMethod::Kind::Add, "ADD"},
    {ItipMethod::Kind::Cancel, "CANCEL"},   {ItipMethod::Kind::Refresh, "REFRESH"},
    {ItipMethod::Kind::Counter, "COUNTER"}, {ItipMethod::Kind::DeclineCounter, "DECLINECOUNTER"},
};

bool same_address(std::string_view a, std::string_view b) {
  a = base::trim_white_space(a);
  b = base::trim_white_space(b);
  return !a.empty() && a.size() == b.size() && base::equals_ignore_ascii_case(a, b);
}

bool spoken_by_attendee(ItipMethod::Kind kind) {
  return kind == ItipMethod::Kind::Reply || kind == ItipMethod::Kind::Counter ||
         kind == ItipMethod::Kind::Refresh;
}

}  // namespace

std::string itip_method_text(const ItipMethod& method) {
  for (const MethodName& m : kMethods) {
    if (m.kind == method.kind) return std::string(m.text);
  }
  return method.other;
}

ItipMethod parse_itip_method(std::string_view text) {
  const std::string upper = base::ascii_upper(base::trim_white_space(text));
  for (const MethodName& m : kMethods) {
    if (upper == m.text) return {m.kind, {}};
  }
  return {ItipMethod::Kind::Other, take_chars(upper, 64)};
}

std::expected<IcsCalendar, FormatError> import_ics(std::string_view bytes, int32_t default_offset) {
  if (bytes.size() > kIcsLimit)
    return std::unexpected(too_large_error(kFormat, bytes.size(), kIcsLimit));
  return parse_icalendar(decode_text_bytes(bytes), default_offset);
}

std::expected<IcsCalendar, FormatError> parse_icalendar(std::string_view text,
                                                        int32_t default_offset) {
  std::vector<Component> top = parse_components(text);
  std::vector<const Component*> calendars;
  for (const Component& c : top) {
    if (c.name == "VCALENDAR") calendars.push_back(&c);
  }
  Component loose{"VCALENDAR", {}, {}};
  if (calendars.empty()) {
    for (const Component& c : top) {
      if (c.name == "VEVENT" || c.name == "VTODO" || c.name == "VTIMEZONE") {
        loose.components.push_back(c);
      }
    }
    if (loose.components.empty()) {
      return std::unexpected(malformed_error(kFormat, "no VCALENDAR object"));
    }
    calendars.push_back(&loose);
  }

  IcsCalendar out;
  for (const Component* calendar : calendars) {
    for (const Component& child : calendar->components) {
      if (out.zones.size() >= kMaxZonesPerText) break;
      if (!base::equals_ignore_ascii_case(child.name, "VTIMEZONE")) continue;
      auto zone = parse_vtimezone(child);
      if (!zone) continue;
      const bool known = std::any_of(out.zones.begin(), out.zones.end(), [&](const ZoneRules& z) {
        return base::equals_ignore_ascii_case(z.tzid, zone->tzid);
      });
      if (!known) out.zones.push_back(std::move(*zone));
    }
  }
  IcsReadContext context = new_ics_read_context(out.zones, default_offset);
  size_t kept = 0;
  for (const Component* calendar : calendars) {
    if (!out.method) {
      if (const ContentLine* method = find_property(*calendar, "METHOD")) {
        out.method = parse_itip_method(method->value);
      }
    }
    if (!out.prodid) {
      if (const ContentLine* prodid = find_property(*calendar, "PRODID")) {
        out.prodid = unescape_text_value(prodid->value);
      }
    }
    for (const Component& child : calendar->components) {
      if (kept >= kMaxItemsPerText) break;
      if (child.name == "VTODO") {
        out.tasks.push_back(vtodo_to_task(child, context));
        ++kept;
      } else if (child.name == "VEVENT") {
        if (auto event = vevent_to_appointment(child, context)) {
          out.events.push_back(std::move(*event));
          ++kept;
        }
      }
    }
  }
  attach_overrides_to_masters(out.events);
  return out;
}

Component write_calendar_header(const std::optional<ItipMethod>& method) {
  Component calendar{"VCALENDAR", {}, {}};
  add_property(calendar, "PRODID", {}, "-//Quillmere//Quillmere Calendar//EN");
  add_property(calendar, "VERSION", {}, "2.0");
  add_property(calendar, "CALSCALE", {}, "GREGORIAN");
  if (method) add_property(calendar, "METHOD", {}, itip_method_text(*method));
  return calendar;
}

std::vector<Component> export_zone_components(const ExportZones& zones) {
  std::vector<Component> out;
  for (const int32_t offset : zones.fixed_offsets) out.push_back(fixed_offset_vtimezone(offset));
  for (const auto& [tzid, zone] : zones.named_zones) out.push_back(write_vtimezone(zone));
  return out;
}

std::string export_icalendar(const std::vector<model::Appointment>& appointments,
                             const std::vector<model::Task>& tasks,
                             const std::optional<ItipMethod>& method, int64_t now) {
  Component calendar = write_calendar_header(method);
  ExportZones zones;
  std::vector<Component> items;
  for (const model::Appointment& appointment : appointments) {
    items.push_back(appointment_to_vevent(appointment, EventWriteOptions{}, now, zones));
  }
  for (const model::Task& task : tasks) items.push_back(task_to_vtodo(task, now, zones));
  calendar.components = export_zone_components(zones);
  for (Component& item : items) calendar.components.push_back(std::move(item));
  std::string text;
  write_component(calendar, text);
  return text;
}

std::expected<ItipMessage, FormatError> parse_itip(std::string_view bytes, int32_t default_offset) {
  auto calendar = import_ics(bytes, default_offset);
  if (!calendar) return std::unexpected(calendar.error());
  if (!calendar->method) {
    return std::unexpected(malformed_error(kFormat, "no METHOD (not a scheduling message)"));
  }
  std::vector<ImportedEvent>& events = calendar->events;
  if (events.empty()) {
    return std::unexpected(malformed_error(kFormat, "scheduling message without a VEVENT"));
  }
  auto main = std::find_if(events.begin(), events.end(),
                           [](const ImportedEvent& e) { return !e.recurrence_id; });
  if (main == events.end()) main = events.begin();
  ItipMessage message{*calendar->method, std::move(*main), {}, std::nullopt};
  events.erase(main);
  const std::string& uid = message.event.appointment.uid;
  for (ImportedEvent& event : events) {
    if (message.overrides.size() >= kMaxItipOverrides) break;
    if (event.recurrence_id && event.appointment.uid.size() == uid.size() &&
        base::equals_ignore_ascii_case(event.appointment.uid, uid)) {
      message.overrides.push_back(std::move(event));
    }
  }
  const model::Appointment& a = message.event.appointment;
  if (spoken_by_attendee(message.method.kind)) {
    if (a.attendees.size() == 1) message.sender = a.attendees.front().mailbox;
  } else if (a.organizer) {
    message.sender = a.organizer;
  }
  return message;
}

bool itip_sender_may_apply(const ItipMessage& message, std::string_view mail_from_address,
                           const model::Appointment* stored) {
  if (!message.sender || !same_address(message.sender->addr, mail_from_address)) return false;
  if (stored == nullptr) return true;
  if (spoken_by_attendee(message.method.kind)) {
    return std::any_of(stored->attendees.begin(), stored->attendees.end(),
                       [&](const model::Attendee& attendee) {
                         return same_address(attendee.mailbox.addr, message.sender->addr);
                       });
  }
  return stored->organizer && same_address(stored->organizer->addr, message.sender->addr);
}

std::string build_itip_message(const model::Appointment& appointment, const ItipMethod& method,
                               const EventWriteOptions& options, int64_t now) {
  Component calendar = write_calendar_header(method);
  ExportZones zones;
  Component event = appointment_to_vevent(appointment, options, now, zones);
  calendar.components = export_zone_components(zones);
  calendar.components.push_back(std::move(event));
  std::string text;
  write_component(calendar, text);
  return text;
}

}  // namespace qm::formats
