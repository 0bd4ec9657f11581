#pragma once

// The computations the task commands and the to-do list share: messages that already
// have a task, assigned tasks that are completed, the headings of the to-do list's
// arrangements, and the cleaning of recipient texts.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "model/mail_item.h"
#include "model/mailbox.h"

namespace qm::engine {

enum class TodoKind : uint8_t { Task, FlaggedMessage, FlaggedContact };

// One row of the to-do list.
struct TodoRow {
  TodoKind kind = TodoKind::Task;
  model::ItemId id = 0;
  std::string title;
  std::optional<base::DateTime> start;
  std::optional<base::DateTime> due;
  model::FolderId folder = 0;
  std::vector<std::string> categories;
  model::Importance importance = model::Importance::Normal;
};

// A row placed under its heading. `label` and `order` are set when an arrangement was
// given; `due_key` is the due time, or the largest value without one (sorts last).
struct GroupedTodoRow {
  std::string title;
  model::ItemId id = 0;
  TodoKind kind = TodoKind::Task;
  int64_t due_key = 0;
  std::optional<std::string> label;
  std::optional<uint8_t> order;

  friend bool operator==(const GroupedTodoRow&, const GroupedTodoRow&) = default;
};

// The messages tasks were made from.
std::set<model::ItemId> mail_ids_with_tasks(const model::Mailbox& data);

// The completed tasks someone assigned to the user.
std::set<model::ItemId> completed_assigned_task_ids(const model::Mailbox& data);

// One grouped row per row, in row order, under the arrangement `key` (matched exactly):
// "type", "folder", "startDate", "categories", "importance", any other text by due date
// ("dueDate"), none for no headings. Date headings read each date on its local day at
// `offset_min` (its own offset is not used) against `today` (a day number): "Earlier"
// or "Overdue", "Today", "Tomorrow", "This Week" (to the Saturday), "Next Week",
// "Later", "No Date".
std::vector<GroupedTodoRow> task_list_groups(const std::vector<TodoRow>& rows,
                                             std::optional<std::string_view> key, int64_t today,
                                             int32_t offset_min, const model::Mailbox& data);

// The texts trimmed of white space, the empty ones dropped.
std::vector<std::string> trimmed_nonempty_texts(const std::vector<std::string>& texts);

}  // namespace qm::engine
