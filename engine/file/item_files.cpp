#include "engine/file/item_files.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/command_args.h"
#include "engine/file/open_export.h"
#include "engine/session.h"
#include "formats/csv/csv_contacts.h"
#include "formats/csv/csv_records.h"
#include "formats/ics/calendar_file.h"
#include "formats/msg/msg_bridge.h"
#include "formats/vcard/vcard_read.h"
#include "formats/vcard/vcard_write.h"
#include "mailfiles/import_filing.h"
#include "model/folder_tree.h"
#include "store/durable_file.h"

namespace qm::engine {

namespace {

// Item files are read whole; their readers apply their own smaller limits.
constexpr uint64_t kItemFileCap = 104'857'600;

std::expected<std::string, CommandError> read_item_file(const std::string& path) {
  auto bytes = store::read_capped(path, kItemFileCap);
  if (!bytes) {
    const store::StoreError& error = bytes.error();
    return std::unexpected(command_failed(
        error.kind == store::StoreErrorKind::Corrupt ? error.text : store::fmt_store_error(error)));
  }
  if (!*bytes) return std::unexpected(command_failed(path + " not found"));
  return std::move(**bytes);
}

CommandError format_failure(const formats::FormatError& error) {
  return command_failed(formats::format_error_text(error));
}

CommandResult save_output(const std::string& path, std::string_view text, size_t exported) {
  if (auto written = store::write_file_atomic(path, text); !written) {
    return std::unexpected(command_failed(store::fmt_store_error(written.error())));
  }
  return base::JsonObject{{"exported", exported}, {"path", path}};
}

CommandResult import_msg(Session& session, const std::string& path, const base::JsonValue& args) {
  auto folder = mail_folder_target(session, args);
  if (!folder) return std::unexpected(folder.error());
  auto bytes = read_item_file(path);
  if (!bytes) return std::unexpected(bytes.error());
  auto item = formats::import_msg(*bytes, *folder, now(session));
  if (!item) return std::unexpected(format_failure(item.error()));
  auto id = mailfiles::next_item_id(session.data, std::move(*item));
  if (!id) return std::unexpected(command_failed(store::fmt_store_error(id.error())));
  return base::JsonObject{{"folder", *folder}, {"ids", base::JsonArray{*id}}, {"imported", 1}};
}

// Appointments go to the target folder, tasks to the Tasks folder of its account (dropped
// when there is none).
CommandResult import_ics(Session& session, const std::string& path, const base::JsonValue& args) {
  auto folder =
      kind_folder_target(session, args, model::FolderKind::Calendar, model::FolderRole::Calendar);
  if (!folder) return std::unexpected(folder.error());
  auto bytes = read_item_file(path);
  if (!bytes) return std::unexpected(bytes.error());
  auto calendar = formats::import_ics(*bytes, session.calendar_offset_min);
  if (!calendar) return std::unexpected(format_failure(calendar.error()));
  model::Mailbox& data = session.data;
  for (formats::ImportedEvent& event : calendar->events) {
    model::Appointment appointment = std::move(event.appointment);
    appointment.id = model::allocate_id(data);
    appointment.folder = *folder;
    data.appointments.put(appointment.id, std::move(appointment));
  }
  size_t tasks = 0;
  const auto account = model::folder_account(data, *folder);
  const auto task_folder =
      account ? model::folder_by_role(data, *account, model::FolderRole::Tasks) : std::nullopt;
  if (task_folder) {
    for (model::Task& task : calendar->tasks) {
      task.id = model::allocate_id(data);
      task.folder = *task_folder;
      data.tasks.put(task.id, std::move(task));
      ++tasks;
    }
  }
  const size_t appointments = calendar->events.size();
  return base::JsonObject{{"appointments", appointments},
                          {"folder", *folder},
                          {"imported", appointments + tasks},
                          {"tasks", tasks}};
}

CommandResult import_contacts(Session& session, bool csv, const std::string& path,
                              const base::JsonValue& args) {
  auto folder =
      kind_folder_target(session, args, model::FolderKind::Contacts, model::FolderRole::Contacts);
  if (!folder) return std::unexpected(folder.error());
  auto bytes = read_item_file(path);
  if (!bytes) return std::unexpected(bytes.error());
  formats::CsvImport read;
  if (csv) {
    auto from_csv = formats::import_contacts_csv(*bytes);
    if (!from_csv) return std::unexpected(format_failure(from_csv.error()));
    read = std::move(*from_csv);
  } else {
    auto cards = formats::import_vcards(*bytes);
    if (!cards) return std::unexpected(format_failure(cards.error()));
    read.contacts = std::move(*cards);
  }
  for (model::Contact& contact : read.contacts) {
    contact.id = model::allocate_id(session.data);
    contact.folder = *folder;
    session.data.contacts.put(contact.id, std::move(contact));
  }
  base::JsonArray unmapped;
  for (std::string& column : read.unmapped_columns) unmapped.push_back(std::move(column));
  return base::JsonObject{{"folder", *folder},
                          {"imported", read.contacts.size()},
                          {"unmappedColumns", std::move(unmapped)}};
}

// A Tasks folder named by id exports its tasks; otherwise a calendar's appointments and
// tasks, appointments by start, then id.
CommandResult export_ics(Session& session, const std::string& path, const base::JsonValue& args) {
  std::optional<model::FolderId> target;
  if (const auto id = arg_folder(args)) {
    const model::Folder* named = session.data.folders.find(*id);
    if (named != nullptr && named->kind == model::FolderKind::Tasks) target = *id;
  }
  if (!target) {
    auto calendar =
        kind_folder_target(session, args, model::FolderKind::Calendar, model::FolderRole::Calendar);
    if (!calendar) return std::unexpected(calendar.error());
    target = *calendar;
  }
  std::vector<model::Appointment> appointments;
  for (const model::Appointment& appointment : session.data.appointments) {
    if (appointment.folder == *target) appointments.push_back(appointment);
  }
  std::stable_sort(appointments.begin(), appointments.end(),
                   [](const model::Appointment& a, const model::Appointment& b) {
                     if (a.start.unix != b.start.unix) return a.start.unix < b.start.unix;
                     return a.id < b.id;
                   });
  std::vector<model::Task> tasks;
  for (const model::Task& task : session.data.tasks) {
    if (task.folder == *target) tasks.push_back(task);
  }
  const std::string text =
      formats::export_icalendar(appointments, tasks, std::nullopt, now(session).unix);
  return save_output(path, text, appointments.size() + tasks.size());
}

CommandResult export_contacts(Session& session, bool csv, const std::string& path,
                              const base::JsonValue& args) {
  auto folder =
      kind_folder_target(session, args, model::FolderKind::Contacts, model::FolderRole::Contacts);
  if (!folder) return std::unexpected(folder.error());
  std::vector<model::Contact> contacts;
  for (const model::Contact& contact : session.data.contacts) {
    if (contact.folder == *folder) contacts.push_back(contact);
  }
  std::stable_sort(contacts.begin(), contacts.end(),
                   [](const model::Contact& a, const model::Contact& b) {
                     if (a.file_as != b.file_as) return a.file_as < b.file_as;
                     return a.id < b.id;
                   });
  const std::string text = csv ? formats::export_contacts_csv(contacts)
                               : formats::export_vcards(contacts, formats::VcardVersion::V4);
  return save_output(path, text, contacts.size());
}

}  // namespace

std::optional<CommandResult> run_item_file_action(Session& session, std::string_view action,
                                                  const std::string& path,
                                                  const base::JsonValue& args) {
  if (action == "importMsg") return import_msg(session, path, args);
  if (action == "importIcs") return import_ics(session, path, args);
  if (action == "importVcf") return import_contacts(session, false, path, args);
  if (action == "importCsv") return import_contacts(session, true, path, args);
  if (action == "exportIcs") return export_ics(session, path, args);
  if (action == "exportVcf") return export_contacts(session, false, path, args);
  if (action == "exportCsv") return export_contacts(session, true, path, args);
  return std::nullopt;
}

}  // namespace qm::engine
