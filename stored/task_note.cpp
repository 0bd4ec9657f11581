#include "stored/task_note.h"

#include "stored/common.h"
#include "stored/enums.h"

namespace qm::base {

using model::Note;
using model::Task;
using model::TaskRecurrence;

template <>
const StoredType& stored_type<TaskRecurrence>() {
  static const Record<TaskRecurrence> type(
      "TaskRecurrence",
      {
          field<&TaskRecurrence::rrule>("rrule"),
          field<&TaskRecurrence::start>("start"),
          field<&TaskRecurrence::regenerate_days>("regenerate_days"),
          field<&TaskRecurrence::completed_count>("completed_count"),
      },
      kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<Task>() {
  static const Record<Task> type("Task",
                                 {
                                     field<&Task::id>("id"),
                                     field<&Task::folder>("folder"),
                                     field<&Task::subject>("subject"),
                                     field<&Task::start>("start"),
                                     field<&Task::due>("due"),
                                     field<&Task::status>("status"),
                                     // Stored with the spellings of a message's importance.
                                     field<&Task::priority>("priority"),
                                     field<&Task::percent_complete>("percent_complete"),
                                     field<&Task::reminder>("reminder"),
                                     field<&Task::body>("body"),
                                     field<&Task::categories>("categories"),
                                     field<&Task::completed>("completed"),
                                     field<&Task::from_mail>("from_mail"),
                                     // Keys added later; older files leave them out.
                                     field<&Task::recurrence>("recurrence").defaulted(),
                                     field<&Task::is_private>("private").defaulted(),
                                     field<&Task::assigned_to>("assigned_to").defaulted(),
                                     field<&Task::requested_by>("requested_by").defaulted(),
                                     field<&Task::uid>("uid").defaulted(),
                                     field<&Task::request_state>("request_state").defaulted(),
                                     field<&Task::last_report>("last_report").defaulted(),
                                 });
  return type;
}

template <>
const StoredType& stored_type<Note>() {
  static const Record<Note> type("Note", {
                                             field<&Note::id>("id"),
                                             field<&Note::folder>("folder"),
                                             field<&Note::text>("text"),
                                             field<&Note::color>("color"),
                                             field<&Note::created>("created"),
                                             field<&Note::modified>("modified"),
                                             field<&Note::categories>("categories"),
                                         });
  return type;
}

}  // namespace qm::base
