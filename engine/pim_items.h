#pragma once

// Appointments, contacts, tasks and notes: the kinds of items that are not mail, and the
// lookups their commands share. Lookups search the collections in the order
// appointments, contacts, tasks, notes and never fail.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "engine/command_error.h"
#include "model/folder.h"
#include "model/ids.h"
#include "model/mailbox.h"

namespace qm::engine {

struct Session;

enum class PimKind : uint8_t { Appointment, Contact, Task, Note };

// "appointment", "contact", "task" or "note".
std::string_view pim_kind_name(PimKind kind);
// Calendar, Contacts, Tasks or Notes.
model::FolderKind pim_folder_kind(PimKind kind);
// The role of the kind's default folder: Calendar, Contacts, Tasks or Notes.
model::FolderRole pim_default_role(PimKind kind);

std::optional<PimKind> pim_kind_of(const model::Mailbox& data, model::ItemId id);
// The folder of the item with the id.
std::optional<model::FolderId> find_pim_item(const model::Mailbox& data, model::ItemId id);
// The item's categories; none when no item has the id.
std::optional<std::vector<std::string>> item_categories(const model::Mailbox& data,
                                                        model::ItemId id);
// Replaces the item's categories; nothing when no item has the id.
void set_item_categories(model::Mailbox& data, model::ItemId id,
                         std::vector<std::string> categories);
// Files the item in the folder, which is not checked; nothing when no item has the id.
void set_pim_item_folder(model::Mailbox& data, model::ItemId id, model::FolderId folder);

// Whether the folder exists and holds items of the kind.
bool folder_is_of_kind(const Session& session, model::FolderId folder, PimKind kind);

// Whether the appointment's uid, trimmed, equals `wanted` ignoring ASCII case, and the
// appointment lives in an existing calendar folder.
bool appointment_has_uid(const model::Mailbox& data, const model::Appointment& appointment,
                         std::string_view wanted);

// The items of the kind a command acts on: the `id` argument when it is a non-negative
// integer, else the ids of ids_arg; each once, in order, only those of the kind.
std::vector<model::ItemId> ids_of_kind(const Session& session, const base::JsonValue& args,
                                       PimKind kind);
// The same, or BadParams "no {kind} selected (pass `id` or `ids`)" when there are none.
std::expected<std::vector<model::ItemId>, CommandError> require_ids_of_kind(
    const Session& session, const base::JsonValue& args, PimKind kind);

// The folder with the kind's default role in the working account, else in any account,
// else the first folder of the kind's folder kind; the lowest id each time.
std::optional<model::FolderId> default_folder_of_kind(const Session& session, PimKind kind);
// The current folder when it is of the kind, else default_folder_of_kind.
std::optional<model::FolderId> current_or_default_folder(const Session& session, PimKind kind);
// The `folder` argument when it is a non-negative integer (BadParams "folder {folder} does
// not hold {kind} items" when it names no folder of the kind), else
// current_or_default_folder (Failed "there is no folder for {kind} items").
std::expected<model::FolderId, CommandError> folder_arg_of_kind(const Session& session,
                                                                const base::JsonValue& args,
                                                                PimKind kind);

}  // namespace qm::engine
