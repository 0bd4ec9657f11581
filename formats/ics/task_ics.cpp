#include "formats/ics/task_ics.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/fnv.h"
#include "base/unicode.h"
#include "formats/ics/values.h"
#include "formats/text/escapes.h"

namespace qm::formats {
namespace {

std::string upper_unescaped(const std::vector<ContentLine>& properties, std::string_view name) {
  const ContentLine* line = first_property(properties, name);
  if (line == nullptr) return {};
  return base::ascii_upper(base::trim_white_space(unescape_text_value(line->value)));
}

std::optional<uint64_t> small_value(const std::vector<ContentLine>& properties,
                                    std::string_view name) {
  const ContentLine* line = first_property(properties, name);
  if (line == nullptr) return std::nullopt;
  return parse_unsigned_decimal(base::trim_white_space(unescape_text_value(line->value)), 255);
}

}  // namespace

Component task_to_vtodo(const model::Task& task, int64_t now, ExportZones& zones) {
  Component out{"VTODO", {}, {}};
  std::string id_bytes(8, '\0');
  for (int i = 0; i < 8; ++i) {
    id_bytes[static_cast<size_t>(i)] = static_cast<char>((task.id >> (56 - 8 * i)) & 0xFF);
  }
  const uint64_t hash = base::fnv1a64(id_bytes, base::fnv1a64(task.subject));
  add_property(out, "UID", {}, fmt::format("task-{}-{:016x}@{}", task.id, hash, kUidDomain));
  add_property(out, "DTSTAMP", {}, format_ics_datetime(now) + "Z");
  add_property(out, "SUMMARY", {}, escape_text_value(task.subject));
  if (task.start) {
    out.properties.push_back(
        write_offset_time("DTSTART", task.start->unix, false, task.start->offset_min, zones));
  }
  if (task.due) {
    out.properties.push_back(
        write_offset_time("DUE", task.due->unix, false, task.due->offset_min, zones));
  }
  using Status = model::TaskStatus;
  switch (task.status) {
    case Status::NotStarted:
      add_property(out, "STATUS", {}, "NEEDS-ACTION");
      break;
    case Status::InProgress:
      add_property(out, "STATUS", {}, "IN-PROCESS");
      break;
    case Status::Completed:
      add_property(out, "STATUS", {}, "COMPLETED");
      break;
    case Status::WaitingOnSomeoneElse:
      add_property(out, "STATUS", {}, "IN-PROCESS");
      add_property(out, "X-QUILLMERE-STATUS", {}, "WAITING");
      break;
    case Status::Deferred:
      add_property(out, "STATUS", {}, "NEEDS-ACTION");
      add_property(out, "X-QUILLMERE-STATUS", {}, "DEFERRED");
      break;
  }
  const char* priority = task.priority == model::Importance::Low    ? "9"
                         : task.priority == model::Importance::High ? "1"
                                                                    : "5";
  add_property(out, "PRIORITY", {}, priority);
  add_property(out, "PERCENT-COMPLETE", {},
               std::to_string(std::min<unsigned>(task.percent_complete, 100)));
  if (task.completed) {
    add_property(out, "COMPLETED", {}, format_ics_datetime(task.completed->unix) + "Z");
  }
  if (!task.body.empty()) add_property(out, "DESCRIPTION", {}, escape_text_value(task.body));
  if (!task.categories.empty()) {
    std::string value;
    for (size_t i = 0; i < task.categories.size(); ++i) {
      if (i > 0) value += ',';
      value += escape_text_value(task.categories[i]);
    }
    add_property(out, "CATEGORIES", {}, std::move(value));
  }
  if (task.reminder) {
    Component alarm{"VALARM", {}, {}};
    add_property(alarm, "ACTION", {}, "DISPLAY");
    add_property(alarm, "DESCRIPTION", {}, "Reminder");
    add_property(alarm, "TRIGGER", {{"VALUE", "DATE-TIME"}},
                 format_ics_datetime(task.reminder->unix) + "Z");
    out.components.push_back(std::move(alarm));
  }
  return out;
}

model::Task vtodo_to_task(const Component& vtodo, IcsReadContext& context) {
  const auto& props = vtodo.properties;
  model::Task task;
  if (auto start = read_date_property(props, context, "DTSTART")) task.start = start->second;
  if (auto due = read_date_property(props, context, "DUE")) {
    task.due = due->second;
  } else if (const ContentLine* duration = first_property(props, "DURATION")) {
    const auto seconds = parse_ics_duration(duration->value);
    if (seconds && task.start) {
      task.due = base::DateTime{add_sat(task.start->unix, *seconds), task.start->offset_min};
    }
  }
  const std::string x = upper_unescaped(props, "X-QUILLMERE-STATUS");
  const std::string s = upper_unescaped(props, "STATUS");
  bool forced_complete = false;
  using Status = model::TaskStatus;
  if (x == "DEFERRED") {
    task.status = Status::Deferred;
  } else if (x == "WAITING") {
    task.status = Status::WaitingOnSomeoneElse;
  } else if (s == "IN-PROCESS") {
    task.status = Status::InProgress;
  } else if (s == "COMPLETED") {
    task.status = Status::Completed;
    forced_complete = true;
  } else if (s == "CANCELLED") {
    task.status = Status::Deferred;
  }
  if (const auto priority = small_value(props, "PRIORITY")) {
    if (*priority >= 1 && *priority <= 4) task.priority = model::Importance::High;
    if (*priority >= 6 && *priority <= 9) task.priority = model::Importance::Low;
  }
  const auto percent = small_value(props, "PERCENT-COMPLETE");
  task.percent_complete = static_cast<uint8_t>(std::min<uint64_t>(percent.value_or(0), 100));
  if (forced_complete) task.percent_complete = 100;
  if (auto completed = read_date_property(props, context, "COMPLETED")) {
    task.completed = completed->second;
  }
  task.subject = read_text_property(props, "SUMMARY");
  task.body = read_text_property(props, "DESCRIPTION");
  task.reminder = read_alarm_trigger(vtodo.components, context, task.start, task.due);
  task.categories = read_categories(props);
  return task;
}

}  // namespace qm::formats
