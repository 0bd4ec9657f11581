#pragma once

// The stored forms of a task (20 keys; the first 13 needed in the array form), its
// recurrence (every key defaulted) and a note (7 keys, all required).

#include "base/record.h"
#include "model/note.h"
#include "model/task.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::Task>();
template <>
const StoredType& stored_type<model::TaskRecurrence>();
template <>
const StoredType& stored_type<model::Note>();

}  // namespace qm::base
