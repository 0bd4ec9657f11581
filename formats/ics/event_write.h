#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/content/component.h"
#include "formats/ics/zone.h"
#include "model/appointment.h"

// Writing appointments as VEVENTs, and what every calendar writer shares.
namespace qm::formats {

// What a scheduling command decides when an event is written.
struct EventWriteOptions {
  std::optional<std::string> status;  // written as STATUS unchanged
  mime::Mailbox reply_as;             // the replying user, read with reply_response
  std::optional<model::AttendeeResponse> reply_response;  // makes the event a reply
  uint32_t sequence = 0;                                  // 0 writes no SEQUENCE
  bool omit_alarm = false;
  bool rsvp = false;  // RSVP=TRUE on attendees that have not answered
};

// The zones that the date-times of one written calendar object use.
struct ExportZones {
  std::set<int32_t> fixed_offsets;
  std::map<std::string, ZoneRules> named_zones;  // the first zone under a TZID stays
};

// The domain of made-up UIDs.
inline constexpr std::string_view kUidDomain = "quillmere.invalid";

Component appointment_to_vevent(const model::Appointment& appointment,
                                const EventWriteOptions& options, int64_t now, ExportZones& zones);

// DTSTART, DTEND, RECURRENCE-ID or EXDATE of an instant: local time under the zone's TZID,
// else write_offset_time with the reference offset.
ContentLine write_event_time(std::string name, CachedZone* zone, int64_t instant, bool all_day,
                             int32_t reference_offset, ExportZones& zones);

// A DATE (all-day), a UTC time (offset 0) or a local time under the "UTC+hh:mm" TZID.
ContentLine write_offset_time(std::string name, int64_t instant, bool all_day, int32_t offset_min,
                              ExportZones& zones);

ContentLine attendee_property(const model::Attendee& attendee, bool rsvp);

// CN=name when the mailbox has a name with a non-blank character.
std::vector<std::pair<std::string, std::string>> mailbox_cn_param(const mime::Mailbox& mailbox);

// "mailto:" and the address trimmed, control characters removed.
std::string mailto_value(std::string_view address);

}  // namespace qm::formats
