#include "engine/pim_items.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "base/unicode.h"
#include "engine/command_args.h"
#include "engine/folder_ref.h"
#include "engine/pim_collections.h"
#include "engine/selection.h"
#include "engine/session.h"

namespace qm::engine {

namespace {

constexpr std::array<PimKind, 4> kKinds = {PimKind::Appointment, PimKind::Contact, PimKind::Task,
                                           PimKind::Note};

std::optional<model::FolderId> first_folder(const model::Mailbox& data, auto&& pred) {
  for (const model::Folder& f : data.folders) {
    if (pred(f)) return f.id;
  }
  return std::nullopt;
}

}  // namespace

std::string_view pim_kind_name(PimKind kind) {
  static constexpr std::array<std::string_view, 4> kNames = {"appointment", "contact", "task",
                                                             "note"};
  return kNames[static_cast<size_t>(kind)];
}

model::FolderKind pim_folder_kind(PimKind kind) {
  static constexpr std::array<model::FolderKind, 4> kFolderKinds = {
      model::FolderKind::Calendar, model::FolderKind::Contacts, model::FolderKind::Tasks,
      model::FolderKind::Notes};
  return kFolderKinds[static_cast<size_t>(kind)];
}

model::FolderRole pim_default_role(PimKind kind) {
  static constexpr std::array<model::FolderRole, 4> kRoles = {
      model::FolderRole::Calendar, model::FolderRole::Contacts, model::FolderRole::Tasks,
      model::FolderRole::Notes};
  return kRoles[static_cast<size_t>(kind)];
}

std::optional<PimKind> pim_kind_of(const model::Mailbox& data, model::ItemId id) {
  for (PimKind kind : kKinds) {
    if (visit_pim_collection(data, kind, [&](const auto& items) { return items.contains(id); })) {
      return kind;
    }
  }
  return std::nullopt;
}

std::optional<model::FolderId> find_pim_item(const model::Mailbox& data, model::ItemId id) {
  const std::optional<PimKind> kind = pim_kind_of(data, id);
  if (!kind) return std::nullopt;
  return visit_pim_collection(data, *kind,
                              [&](const auto& items) { return items.find(id)->folder; });
}

std::optional<std::vector<std::string>> item_categories(const model::Mailbox& data,
                                                        model::ItemId id) {
  const std::optional<PimKind> kind = pim_kind_of(data, id);
  if (!kind) return std::nullopt;
  return visit_pim_collection(data, *kind,
                              [&](const auto& items) { return items.find(id)->categories; });
}

void set_item_categories(model::Mailbox& data, model::ItemId id,
                         std::vector<std::string> categories) {
  if (const std::optional<PimKind> kind = pim_kind_of(data, id)) {
    edit_pim_item(data, *kind, id, [&](auto& item) { item.categories = std::move(categories); });
  }
}

void set_pim_item_folder(model::Mailbox& data, model::ItemId id, model::FolderId folder) {
  if (const std::optional<PimKind> kind = pim_kind_of(data, id)) {
    edit_pim_item(data, *kind, id, [&](auto& item) { item.folder = folder; });
  }
}

bool folder_is_of_kind(const Session& session, model::FolderId folder, PimKind kind) {
  const model::Folder* f = session.data.folders.find(folder);
  return f != nullptr && f->kind == pim_folder_kind(kind);
}

bool appointment_has_uid(const model::Mailbox& data, const model::Appointment& appointment,
                         std::string_view wanted) {
  if (!base::equals_ignore_ascii_case(base::trim_white_space(appointment.uid), wanted)) {
    return false;
  }
  const model::Folder* f = data.folders.find(appointment.folder);
  return f != nullptr && f->kind == model::FolderKind::Calendar;
}

std::vector<model::ItemId> ids_of_kind(const Session& session, const base::JsonValue& args,
                                       PimKind kind) {
  std::vector<model::ItemId> candidates;
  if (std::optional<uint64_t> id = arg_u64(args, "id")) {
    candidates.push_back(*id);
  } else {
    candidates = ids_arg(session, args);
  }
  std::vector<model::ItemId> out;
  for (model::ItemId id : candidates) {
    if (pim_kind_of(session.data, id) != kind) continue;
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  }
  return out;
}

std::expected<std::vector<model::ItemId>, CommandError> require_ids_of_kind(
    const Session& session, const base::JsonValue& args, PimKind kind) {
  std::vector<model::ItemId> ids = ids_of_kind(session, args, kind);
  if (ids.empty()) {
    return std::unexpected(
        bad_params(fmt::format("no {} selected (pass `id` or `ids`)", pim_kind_name(kind))));
  }
  return ids;
}

std::optional<model::FolderId> default_folder_of_kind(const Session& session, PimKind kind) {
  const model::Mailbox& data = session.data;
  const model::FolderRole role = pim_default_role(kind);
  if (const model::Account* account = working_account(session)) {
    auto found = first_folder(
        data, [&](const model::Folder& f) { return f.account == account->id && f.role == role; });
    if (found) return found;
  }
  if (auto found = first_folder(data, [&](const model::Folder& f) { return f.role == role; })) {
    return found;
  }
  const model::FolderKind folder_kind = pim_folder_kind(kind);
  return first_folder(data, [&](const model::Folder& f) { return f.kind == folder_kind; });
}

std::optional<model::FolderId> current_or_default_folder(const Session& session, PimKind kind) {
  if (folder_is_of_kind(session, session.current_folder, kind)) return session.current_folder;
  return default_folder_of_kind(session, kind);
}

std::expected<model::FolderId, CommandError> folder_arg_of_kind(const Session& session,
                                                                const base::JsonValue& args,
                                                                PimKind kind) {
  if (std::optional<uint64_t> folder = arg_u64(args, "folder")) {
    if (folder_is_of_kind(session, *folder, kind)) return *folder;
    return std::unexpected(
        bad_params(fmt::format("folder {} does not hold {} items", *folder, pim_kind_name(kind))));
  }
  if (auto folder = current_or_default_folder(session, kind)) return *folder;
  return std::unexpected(
      command_failed(fmt::format("there is no folder for {} items", pim_kind_name(kind))));
}

}  // namespace qm::engine
