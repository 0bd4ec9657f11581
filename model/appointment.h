#pragma once

// Calendar items. Field order is the stored order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "mime/address.h"
#include "model/ids.h"

namespace qm::model {

// Free/busy state; every state but Free counts as taken time.
enum class ShowAs { Free, WorkingElsewhere, Tentative, Busy, OutOfOffice };

enum class AttendeeRole { Required, Optional, Resource };
enum class AttendeeResponse { None, Accepted, Tentative, Declined };

struct Attendee {
  mime::Mailbox mailbox;
  AttendeeRole role = AttendeeRole::Required;
  AttendeeResponse response = AttendeeResponse::None;  // None until the attendee answers

  friend bool operator==(const Attendee&, const Attendee&) = default;
};

struct Recurrence {
  std::string rrule;                    // RFC 5545 RRULE value, without "RRULE:"
  std::vector<base::DateTime> exdates;  // starts of occurrences removed from the series

  friend bool operator==(const Recurrence&, const Recurrence&) = default;
};

struct Appointment {
  ItemId id = 0;
  FolderId folder = 0;
  std::string uid;  // the iCalendar UID shared by all occurrences
  std::string subject;
  std::string location;
  base::DateTime start;
  base::DateTime end;
  bool all_day = false;  // only the dates of start and end count
  ShowAs show_as = ShowAs::Busy;
  std::optional<uint32_t> reminder_min;  // minutes before start
  std::optional<mime::Mailbox> organizer;
  std::vector<Attendee> attendees;
  std::optional<Recurrence> recurrence;
  std::optional<base::DateTime> recurrence_id;  // the replaced occurrence's start in its series
  std::vector<std::string> categories;
  bool is_private = false;  // stored as "private"
  std::string body;
  bool is_meeting = false;
  std::optional<std::string> tz;  // name of the zone the event was scheduled in

  friend bool operator==(const Appointment&, const Appointment&) = default;
};

// The appointment's zone name without surrounding white space; none when `tz` is
// absent or blank. The stored `tz` keeps its white space.
std::optional<std::string> appointment_time_zone(const Appointment& appointment);

}  // namespace qm::model
