#include "stored/calendar.h"

#include "stored/common.h"
#include "stored/enums.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::Attendee>() {
  using model::Attendee;
  static const Record<Attendee> type("Attendee", {
                                                     field<&Attendee::mailbox>("mailbox"),
                                                     field<&Attendee::role>("role"),
                                                     field<&Attendee::response>("response"),
                                                 });
  return type;
}

template <>
const StoredType& stored_type<model::Recurrence>() {
  using model::Recurrence;
  static const Record<Recurrence> type("Recurrence", {
                                                         field<&Recurrence::rrule>("rrule"),
                                                         field<&Recurrence::exdates>("exdates"),
                                                     });
  return type;
}

template <>
const StoredType& stored_type<model::Appointment>() {
  using model::Appointment;
  static const Record<Appointment> type(
      "Appointment",
      {
          field<&Appointment::id>("id"),
          field<&Appointment::folder>("folder"),
          field<&Appointment::uid>("uid"),
          field<&Appointment::subject>("subject"),
          field<&Appointment::location>("location"),
          field<&Appointment::start>("start"),
          field<&Appointment::end>("end"),
          field<&Appointment::all_day>("all_day"),
          field<&Appointment::show_as>("show_as"),
          field<&Appointment::reminder_min>("reminder_min"),
          field<&Appointment::organizer>("organizer"),
          field<&Appointment::attendees>("attendees"),
          field<&Appointment::recurrence>("recurrence"),
          field<&Appointment::recurrence_id>("recurrence_id").defaulted().omit_when_none(),
          field<&Appointment::categories>("categories"),
          field<&Appointment::is_private>("private"),
          field<&Appointment::body>("body"),
          field<&Appointment::is_meeting>("is_meeting"),
          field<&Appointment::tz>("tz").defaulted().omit_when_none(),
      });
  return type;
}

}  // namespace qm::base
