#pragma once

// The stored forms of calendar items: Appointment with its Attendee list and optional
// Recurrence. `reminder_min`, `organizer` and `recurrence` are written as null when
// absent; `recurrence_id` and `tz` are left out then, and may also be left out of the
// array form (where `recurrence_id` can still be missing only if the required
// `categories` after it is present, so a readable array has 18 or 19 elements).

#include "base/record.h"
#include "model/appointment.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::Attendee>();
template <>
const StoredType& stored_type<model::Recurrence>();
template <>
const StoredType& stored_type<model::Appointment>();

}  // namespace qm::base
