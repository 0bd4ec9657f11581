#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/date_time.h"
#include "formats/content/component.h"
#include "formats/ics/values.h"
#include "formats/ics/zone.h"
#include "formats/text/category_set.h"
#include "model/appointment.h"

// Reading VEVENTs into appointments, with the readers that events and tasks share.
namespace qm::formats {

// What the readers of one iCalendar text share: the text's own zones, caches of resolved
// TZIDs, and the offset for dates, floating times and unknown zones.
struct IcsReadContext {
  std::vector<std::shared_ptr<const ZoneRules>> zones;
  std::unordered_map<std::string, size_t> zone_index;  // lower-cased TZID -> zones
  std::unordered_map<std::string, std::optional<CachedZone>> zone_cache;
  std::unordered_map<std::string, std::optional<std::string>> zone_name_cache;
  int32_t default_offset = 0;
};

IcsReadContext new_ics_read_context(std::vector<ZoneRules> zones, int32_t default_offset);

struct ImportedEvent {
  model::Appointment appointment;
  std::optional<base::DateTime> recurrence_id;
  std::vector<base::DateTime> rdates;
  std::optional<std::string> start_tzid;  // DTSTART's TZID when it names a zone
  std::optional<std::string> status;      // upper case
  int64_t start_local = 0;                // DTSTART's own seconds before any zone
  uint32_t sequence = 0;
};

inline constexpr size_t kMaxAttendees = 2000;
inline constexpr size_t kMaxDateList = 2000;
inline constexpr size_t kMaxExdates = 2000;
inline constexpr size_t kMaxOverrides = 20000;

// The appointment of a VEVENT; nothing when its first DTSTART is missing or unreadable.
std::optional<ImportedEvent> vevent_to_appointment(const Component& vevent,
                                                   IcsReadContext& context);

base::DateTime resolve_ics_time(IcsReadContext& context, const IcsTime& time);

// One of the text's zones, else zone_from_tzid of the TZID.
std::shared_ptr<const ZoneRules> find_zone_for_tzid(const IcsReadContext& context,
                                                    std::string_view tzid);

std::optional<std::pair<IcsTime, base::DateTime>> read_date_property(
    const std::vector<ContentLine>& properties, IcsReadContext& context, std::string_view name);

// Every value of every property of that name (periods keep their start), at most 2000.
std::vector<base::DateTime> read_date_list_property(const std::vector<ContentLine>& properties,
                                                    IcsReadContext& context, std::string_view name);

// The first such property unescaped, CR LF made LF; empty when missing.
std::string read_text_property(const std::vector<ContentLine>& properties, std::string_view name);

std::vector<std::string> read_categories(const std::vector<ContentLine>& properties);

std::optional<mime::Mailbox> address_from_property(const ContentLine& line);
std::optional<model::Attendee> attendee_from_property(const ContentLine& line);
std::vector<model::Attendee> read_attendees(const std::vector<ContentLine>& properties);

// The moment the first VALARM's first TRIGGER fires.
std::optional<base::DateTime> read_alarm_trigger(const std::vector<Component>& children,
                                                 IcsReadContext& context,
                                                 const std::optional<base::DateTime>& start,
                                                 const std::optional<base::DateTime>& end);

// Enters each overriding event's RECURRENCE-ID as an excluded date of its master.
void attach_overrides_to_masters(std::vector<ImportedEvent>& events);

// The first property of that name among `properties` (ASCII case ignored).
const ContentLine* first_property(const std::vector<ContentLine>& properties,
                                  std::string_view name);

}  // namespace qm::formats
