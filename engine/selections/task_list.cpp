#include "engine/selections/task_list.h"

#include <limits>
#include <utility>

#include "base/unicode.h"

namespace qm::engine {

namespace {

using Heading = std::pair<std::string, uint8_t>;

Heading date_heading(const std::optional<base::DateTime>& date, std::string_view past,
                     int64_t today, int32_t offset_min) {
  if (!date) return {"No Date", 6};
  const int64_t day = base::local_day_number(date->unix, offset_min);
  const int64_t week_start = today - (((today + 4) % 7) + 7) % 7;  // the Sunday on or before
  if (day < today) return {std::string(past), 0};
  if (day == today) return {"Today", 1};
  if (day == today + 1) return {"Tomorrow", 2};
  if (day <= week_start + 6) return {"This Week", 3};
  if (day <= week_start + 13) return {"Next Week", 4};
  return {"Later", 5};
}

Heading heading(const TodoRow& row, std::string_view key, int64_t today, int32_t offset_min,
                const model::Mailbox& data) {
  if (key == "type") {
    switch (row.kind) {
      case TodoKind::FlaggedMessage:
        return {"Flagged Message", 1};
      case TodoKind::FlaggedContact:
        return {"Contact", 2};
      case TodoKind::Task:
        return {"Task", 0};
    }
  }
  if (key == "folder") {
    const model::Folder* folder = data.folders.find(row.folder);
    return {folder == nullptr ? std::string() : folder->name, 0};
  }
  if (key == "startDate") return date_heading(row.start, "Earlier", today, offset_min);
  if (key == "categories") {
    if (row.categories.empty()) return {"(none)", 1};
    return {row.categories.front(), 0};
  }
  if (key == "importance") {
    switch (row.importance) {
      case model::Importance::High:
        return {"High", 0};
      case model::Importance::Normal:
        return {"Normal", 1};
      case model::Importance::Low:
        return {"Low", 2};
    }
  }
  return date_heading(row.due, "Overdue", today, offset_min);
}

}  // namespace

std::set<model::ItemId> mail_ids_with_tasks(const model::Mailbox& data) {
  std::set<model::ItemId> out;
  for (const model::Task& task : data.tasks) {
    if (task.from_mail) out.insert(*task.from_mail);
  }
  return out;
}

std::set<model::ItemId> completed_assigned_task_ids(const model::Mailbox& data) {
  std::set<model::ItemId> out;
  for (const model::Task& task : data.tasks) {
    if (task.status == model::TaskStatus::Completed && task.requested_by) out.insert(task.id);
  }
  return out;
}

std::vector<GroupedTodoRow> task_list_groups(const std::vector<TodoRow>& rows,
                                             std::optional<std::string_view> key, int64_t today,
                                             int32_t offset_min, const model::Mailbox& data) {
  std::vector<GroupedTodoRow> out;
  out.reserve(rows.size());
  for (const TodoRow& row : rows) {
    GroupedTodoRow grouped;
    grouped.title = row.title;
    grouped.id = row.id;
    grouped.kind = row.kind;
    grouped.due_key = row.due ? row.due->unix : std::numeric_limits<int64_t>::max();
    if (key) {
      auto [label, order] = heading(row, *key, today, offset_min, data);
      grouped.label = std::move(label);
      grouped.order = order;
    }
    out.push_back(std::move(grouped));
  }
  return out;
}

std::vector<std::string> trimmed_nonempty_texts(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const std::string& text : texts) {
    const std::string_view trimmed = base::trim_white_space(text);
    if (!trimmed.empty()) out.emplace_back(trimmed);
  }
  return out;
}

}  // namespace qm::engine
