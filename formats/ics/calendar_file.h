#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/format_error.h"
#include "formats/ics/event_read.h"
#include "formats/ics/event_write.h"
#include "model/appointment.h"
#include "model/task.h"

// Whole iCalendar texts: import, export and scheduling (iTIP) messages.
namespace qm::formats {

struct ItipMethod {
  enum class Kind { Publish, Request, Reply, Add, Cancel, Refresh, Counter, DeclineCounter, Other };
  Kind kind = Kind::Publish;
  std::string other;  // Other: the upper-cased text, at most 64 characters

  friend bool operator==(const ItipMethod&, const ItipMethod&) = default;
};

// "PUBLISH" ... "DECLINECOUNTER", or the text of Other.
std::string itip_method_text(const ItipMethod& method);

// Trimmed and upper-cased; unknown texts give Other. Never fails.
ItipMethod parse_itip_method(std::string_view text);

struct IcsCalendar {
  std::vector<ImportedEvent> events;
  std::vector<model::Task> tasks;
  std::vector<ZoneRules> zones;
  std::optional<std::string> prodid;
  std::optional<ItipMethod> method;
};

inline constexpr size_t kMaxZonesPerText = 1000;
inline constexpr size_t kMaxItemsPerText = 100000;

// The bytes of an .ics file: refused above 32 MiB, decoded, then parse_icalendar.
std::expected<IcsCalendar, FormatError> import_ics(std::string_view bytes, int32_t default_offset);

// Fails only for a text without any calendar object ("no VCALENDAR object"); everything
// damaged inside is skipped.
std::expected<IcsCalendar, FormatError> parse_icalendar(std::string_view text,
                                                        int32_t default_offset);

// A VCALENDAR of the appointments and tasks with the VTIMEZONEs they use. Never fails.
std::string export_icalendar(const std::vector<model::Appointment>& appointments,
                             const std::vector<model::Task>& tasks,
                             const std::optional<ItipMethod>& method, int64_t now);

// PRODID, VERSION, CALSCALE and METHOD when given.
Component write_calendar_header(const std::optional<ItipMethod>& method);

// The fixed-offset VTIMEZONEs in ascending order, then the named ones by TZID.
std::vector<Component> export_zone_components(const ExportZones& zones);

// A read scheduling message. `sender` is the party the message speaks for: the one
// attendee of a reply, counter-proposal or refresh, the organizer of anything else;
// absent when the message does not say (a reply with several attendees, no organizer).
struct ItipMessage {
  ItipMethod method;
  ImportedEvent event;
  std::vector<ImportedEvent> overrides;
  std::optional<mime::Mailbox> sender;
};

inline constexpr size_t kMaxItipOverrides = 2000;

// The calendar part of a meeting message. Errors: too large, "no VCALENDAR object",
// "no METHOD (not a scheduling message)", "scheduling message without a VEVENT".
std::expected<ItipMessage, FormatError> parse_itip(std::string_view bytes, int32_t default_offset);

// Whether a scheduling message may change the user's calendar: its sender is known, the
// mail came from that address, and, when the stored event is given, the sender is its
// organizer (request, cancel and the like) or one of its attendees (reply, counter,
// refresh). Addresses compare without regard to ASCII case.
bool itip_sender_may_apply(const ItipMessage& message, std::string_view mail_from_address,
                           const model::Appointment* stored);

// The text of a request, reply or cancellation of one appointment. Never fails.
std::string build_itip_message(const model::Appointment& appointment, const ItipMethod& method,
                               const EventWriteOptions& options, int64_t now);

}  // namespace qm::formats
