#include "formats/ics/event_write.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/fnv.h"
#include "base/unicode.h"
#include "formats/ics/rrule.h"
#include "formats/ics/values.h"
#include "formats/ics/vtimezone.h"
#include "formats/text/escapes.h"

namespace qm::formats {
namespace {

std::string big_endian(uint64_t value) {
  std::string bytes(8, '\0');
  for (int i = 7; i >= 0; --i) {
    bytes[static_cast<size_t>(i)] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
  return bytes;
}

bool has_non_blank(std::string_view text) {
  return !base::trim_white_space(text).empty();
}

std::string uid_value(const model::Appointment& a) {
  if (has_non_blank(a.uid)) return escape_text_value(remove_control_chars(a.uid));
  uint64_t hash = base::fnv1a64(a.subject);
  hash = base::fnv1a64(big_endian(static_cast<uint64_t>(a.start.unix)), hash);
  hash = base::fnv1a64(big_endian(a.id), hash);
  return escape_text_value(fmt::format("{:016x}@{}", hash, kUidDomain));
}

std::string_view partstat(model::AttendeeResponse response) {
  switch (response) {
    case model::AttendeeResponse::None:
      return "NEEDS-ACTION";
    case model::AttendeeResponse::Accepted:
      return "ACCEPTED";
    case model::AttendeeResponse::Tentative:
      return "TENTATIVE";
    case model::AttendeeResponse::Declined:
      return "DECLINED";
  }
  return "NEEDS-ACTION";
}

std::string_view busy_status(model::ShowAs show_as) {
  switch (show_as) {
    case model::ShowAs::Free:
      return "FREE";
    case model::ShowAs::WorkingElsewhere:
      return "WORKINGELSEWHERE";
    case model::ShowAs::Tentative:
      return "TENTATIVE";
    case model::ShowAs::Busy:
      return "BUSY";
    case model::ShowAs::OutOfOffice:
      return "OOF";
  }
  return "BUSY";
}

// The zone an appointment's date-times are written in: its built-in zone, else the system
// zone its name stands for; none for all-day items and names that resolve to nothing.
std::optional<CachedZone> appointment_zone(const model::Appointment& a) {
  if (a.all_day || !a.tz) return std::nullopt;
  const std::string_view tz = base::trim_white_space(*a.tz);
  if (tz.empty()) return std::nullopt;
  std::optional<std::string> name = builtin_zone_name(tz);
  if (!name) name = system_zone_name(tz);
  if (!name) return std::nullopt;
  auto zone = zone_from_tzid(*name);
  if (!zone) return std::nullopt;
  zone->tzid = *name;
  return new_cached_zone(std::move(*zone));
}

}  // namespace

std::string mailto_value(std::string_view address) {
  return "mailto:" + remove_control_chars(base::trim_white_space(address));
}

std::vector<std::pair<std::string, std::string>> mailbox_cn_param(const mime::Mailbox& mailbox) {
  if (!mailbox.name) return {};
  std::string name = remove_control_chars(*mailbox.name);
  if (!has_non_blank(name)) return {};
  return {{"CN", std::move(name)}};
}

ContentLine attendee_property(const model::Attendee& attendee, bool rsvp) {
  auto params = mailbox_cn_param(attendee.mailbox);
  switch (attendee.role) {
    case model::AttendeeRole::Required:
      params.emplace_back("ROLE", "REQ-PARTICIPANT");
      break;
    case model::AttendeeRole::Optional:
      params.emplace_back("ROLE", "OPT-PARTICIPANT");
      break;
    case model::AttendeeRole::Resource:
      params.emplace_back("CUTYPE", "RESOURCE");
      params.emplace_back("ROLE", "NON-PARTICIPANT");
      break;
  }
  params.emplace_back("PARTSTAT", std::string(partstat(attendee.response)));
  if (rsvp && attendee.response == model::AttendeeResponse::None) {
    params.emplace_back("RSVP", "TRUE");
  }
  return new_content_line("ATTENDEE", std::move(params), mailto_value(attendee.mailbox.addr));
}

ContentLine write_offset_time(std::string name, int64_t instant, bool all_day, int32_t offset_min,
                              ExportZones& zones) {
  const int64_t local = add_sat(instant, int64_t{offset_min} * 60);
  if (all_day) {
    return new_content_line(std::move(name), {{"VALUE", "DATE"}},
                            format_ics_datetime(local).substr(0, 8));
  }
  if (offset_min != 0) {
    zones.fixed_offsets.insert(offset_min);
    return new_content_line(std::move(name), {{"TZID", fixed_offset_tzid(offset_min)}},
                            format_ics_datetime(local));
  }
  return new_content_line(std::move(name), {}, format_ics_datetime(instant) + "Z");
}

ContentLine write_event_time(std::string name, CachedZone* zone, int64_t instant, bool all_day,
                             int32_t reference_offset, ExportZones& zones) {
  if (zone == nullptr) {
    return write_offset_time(std::move(name), instant, all_day, reference_offset, zones);
  }
  const int32_t offset = cached_zone_offset(*zone, instant);
  const std::string& tzid = zone->zone->tzid;
  if (!zones.named_zones.contains(tzid)) zones.named_zones.emplace(tzid, *zone->zone);
  return new_content_line(std::move(name), {{"TZID", tzid}},
                          format_ics_datetime(add_sat(instant, int64_t{offset} * 60)));
}

Component appointment_to_vevent(const model::Appointment& a, const EventWriteOptions& options,
                                int64_t now, ExportZones& zones) {
  const int32_t reference = std::clamp<int32_t>(a.start.offset_min, -1439, 1439);
  std::optional<CachedZone> zone = appointment_zone(a);
  CachedZone* zone_ptr = zone ? &*zone : nullptr;
  Component out{"VEVENT", {}, {}};
  auto& props = out.properties;
  const auto time = [&](std::string name, int64_t instant) {
    props.push_back(
        write_event_time(std::move(name), zone_ptr, instant, a.all_day, reference, zones));
  };
  add_property(out, "UID", {}, uid_value(a));
  add_property(out, "DTSTAMP", {}, format_ics_datetime(now) + "Z");
  if (options.sequence != 0) add_property(out, "SEQUENCE", {}, std::to_string(options.sequence));
  time("DTSTART", a.start.unix);
  time("DTEND", std::max(a.start.unix, a.end.unix));
  add_property(out, "SUMMARY", {}, escape_text_value(a.subject));
  if (!a.location.empty()) add_property(out, "LOCATION", {}, escape_text_value(a.location));
  if (!a.body.empty()) add_property(out, "DESCRIPTION", {}, escape_text_value(a.body));
  if (options.status) add_property(out, "STATUS", {}, *options.status);
  if (a.is_private) add_property(out, "CLASS", {}, "PRIVATE");
  add_property(out, "TRANSP", {}, a.show_as == model::ShowAs::Free ? "TRANSPARENT" : "OPAQUE");
  add_property(out, "X-MICROSOFT-CDO-BUSYSTATUS", {}, std::string(busy_status(a.show_as)));
  if (a.organizer) {
    add_property(out, "ORGANIZER", mailbox_cn_param(*a.organizer), mailto_value(a.organizer->addr));
  }
  if (options.reply_response) {
    model::Attendee replying{options.reply_as, model::AttendeeRole::Required,
                             *options.reply_response};
    for (const model::Attendee& attendee : a.attendees) {
      if (attendee.mailbox.addr.size() == options.reply_as.addr.size() &&
          base::equals_ignore_ascii_case(attendee.mailbox.addr, options.reply_as.addr)) {
        replying.mailbox = attendee.mailbox;
        replying.role = attendee.role;
        break;
      }
    }
    props.push_back(attendee_property(replying, false));
  } else {
    for (const model::Attendee& attendee : a.attendees) {
      props.push_back(attendee_property(attendee, options.rsvp));
    }
  }
  if (a.recurrence) {
    const std::string_view rrule = base::trim_white_space(a.recurrence->rrule);
    if (parse_rrule(rrule)) {
      add_property(out, "RRULE", {}, remove_control_chars(rrule));
      const size_t count = std::min<size_t>(a.recurrence->exdates.size(), 2000);
      for (size_t i = 0; i < count; ++i) time("EXDATE", a.recurrence->exdates[i].unix);
    }
  } else if (a.recurrence_id) {
    time("RECURRENCE-ID", a.recurrence_id->unix);
  }
  if (!a.categories.empty()) {
    std::string value;
    for (size_t i = 0; i < a.categories.size(); ++i) {
      if (i > 0) value += ',';
      value += escape_text_value(a.categories[i]);
    }
    add_property(out, "CATEGORIES", {}, std::move(value));
  }
  if (a.reminder_min && !options.omit_alarm) {
    Component alarm{"VALARM", {}, {}};
    add_property(alarm, "ACTION", {}, "DISPLAY");
    add_property(alarm, "DESCRIPTION", {}, "Reminder");
    add_property(alarm, "TRIGGER", {}, format_ics_duration(-60 * int64_t{*a.reminder_min}));
    out.components.push_back(std::move(alarm));
  }
  return out;
}

}  // namespace qm::formats
