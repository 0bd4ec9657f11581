#pragma once

// Tasks. Field order is the stored order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "model/ids.h"
#include "model/mail_item.h"

namespace qm::model {

enum class TaskStatus { NotStarted, InProgress, Completed, WaitingOnSomeoneElse, Deferred };

// The state of a task request sent or received for a task.
enum class TaskRequestState { None, Waiting, Accepted, Declined };

// A recurring task repeats by `rrule`, or, when `regenerate_days` is above 0 (and
// `rrule` empty), that many days after each completion.
struct TaskRecurrence {
  std::string rrule;
  std::optional<base::DateTime> start;
  uint32_t regenerate_days = 0;
  uint32_t completed_count = 0;  // kept when the recurrence changes

  friend bool operator==(const TaskRecurrence&, const TaskRecurrence&) = default;
};

struct Task {
  ItemId id = 0;
  FolderId folder = 0;
  std::string subject;
  std::optional<base::DateTime> start;
  std::optional<base::DateTime> due;
  TaskStatus status = TaskStatus::NotStarted;
  Importance priority = Importance::Normal;
  uint8_t percent_complete = 0;  // 0 to 100
  std::optional<base::DateTime> reminder;
  std::string body;
  std::vector<std::string> categories;
  std::optional<base::DateTime> completed;
  std::optional<ItemId> from_mail;  // the message the task was made from
  std::optional<TaskRecurrence> recurrence;
  bool is_private = false;                  // stored as "private"
  std::vector<std::string> assigned_to;     // addresses a task request went to
  std::optional<std::string> requested_by;  // who assigned the task to the user
  std::string uid;
  TaskRequestState request_state = TaskRequestState::None;
  std::optional<base::DateTime> last_report;

  friend bool operator==(const Task&, const Task&) = default;
};

}  // namespace qm::model
