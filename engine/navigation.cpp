#include "engine/navigation.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/command_args.h"
#include "engine/folder_ref.h"
#include "engine/session.h"
#include "model/folder_tree.h"

namespace qm::engine {

namespace {

void remember_module_folder(Session& session) {
  std::erase_if(session.module_folders,
                [&](const auto& entry) { return entry.first == session.view.module; });
  session.module_folders.emplace_back(session.view.module, session.current_folder);
}

bool shows(Module module, const model::Folder& folder) {
  const std::optional<model::FolderKind> kind = module_folder_kind(module);
  return !kind || folder.kind == *kind;
}

// The lowest-id folder with the role in the working account, else in any account.
std::optional<model::FolderId> role_folder(const Session& session, model::FolderRole role) {
  if (const model::Account* account = working_account(session)) {
    if (auto found = model::folder_by_role(session.data, account->id, role)) return found;
  }
  for (const model::Folder& f : session.data.folders) {
    if (f.role == role) return f.id;
  }
  return std::nullopt;
}

base::JsonValue folder_row(const model::Mailbox& data, const model::Folder& folder) {
  const std::string path = model::folder_path_text(data, folder.id);
  const auto depth = static_cast<uint64_t>(std::count(path.begin(), path.end(), '\\'));
  return base::JsonObject{{"depth", depth},
                          {"id", folder.id},
                          {"kind", folder_kind_name(folder.kind)},
                          {"name", folder.name},
                          {"path", path}};
}

void go_if_other(Session& session, model::FolderId folder) {
  if (folder != session.current_folder) select_folder(session, folder);
}

}  // namespace

void mark_focused_read(Session& session) {
  if (!session.focused) return;
  if (!option_bool(session, "mail.readingPane.markReadOnSelectionChange")) return;
  const model::MailItem* item = session.data.mail.find(*session.focused);
  if (item == nullptr || item->read) return;
  model::MailItem read = *item;
  read.read = true;
  session.data.mail.put(read.id, std::move(read));
}

void select_folder(Session& session, model::FolderId folder) {
  mark_focused_read(session);
  if (folder != session.current_folder) session.view.search.clear();
  session.focused.reset();
  session.selection.clear();
  session.current_folder = folder;
}

void switch_module(Session& session, Module module) {
  remember_module_folder(session);
  session.view.module = module;
  std::optional<model::FolderId> candidate;
  for (const auto& [m, folder] : session.module_folders) {
    if (m != module) continue;
    const model::Folder* f = session.data.folders.find(folder);
    if (f != nullptr && shows(module, *f)) candidate = folder;
  }
  const std::optional<model::FolderKind> kind = module_folder_kind(module);
  const model::Folder* current = session.data.folders.find(session.current_folder);
  if (kind && current != nullptr && current->kind == *kind) {
    if (candidate) go_if_other(session, *candidate);
    return;
  }
  if (candidate) {
    go_if_other(session, *candidate);
    return;
  }
  const std::optional<model::FolderRole> role = module_default_role(module);
  if (!role) return;
  if (auto found = role_folder(session, *role)) go_if_other(session, *found);
}

CommandResult go_to_folder(Session& session, model::FolderId folder) {
  const model::Folder* f = session.data.folders.find(folder);
  if (f == nullptr) return std::unexpected(bad_params(fmt::format("no folder with id {}", folder)));
  const Module shown = module_for_folder_kind(f->kind);
  if (session.view.module != Module::Folders && session.view.module != shown) {
    remember_module_folder(session);
    session.view.module = shown;
  }
  base::JsonObject result;
  result.set("folder", folder);
  result.set("name", f->name);
  select_folder(session, folder);
  result.set("module", module_name(session.view.module));
  return result;
}

CommandResult go_to_role_folder(Session& session, model::FolderRole role) {
  if (auto found = role_folder(session, role)) return go_to_folder(session, *found);
  return std::unexpected(
      command_failed(fmt::format("there is no {} folder", model::folder_role_display_name(role))));
}

base::JsonValue module_result(const Session& session) {
  return base::JsonObject{{"folder", session.current_folder},
                          {"module", module_name(session.view.module)}};
}

base::JsonValue selection_result(const Session& session) {
  base::JsonValue focus = session.focused ? base::JsonValue(*session.focused) : base::JsonValue();
  return base::JsonObject{{"focus", std::move(focus)},
                          {"folder", session.current_folder},
                          {"items", ids_to_json(session.selection)},
                          {"module", module_name(session.view.module)}};
}

std::string_view folder_kind_name(model::FolderKind kind) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "Mail", "Calendar", "Contacts", "Tasks", "Notes", "Journal", "SearchRoot", "Search"};
  return kNames[static_cast<size_t>(kind)];
}

base::JsonValue folder_path_rows(const Session& session) {
  const model::Mailbox& data = session.data;
  std::vector<base::JsonValue> rows;
  for (const model::Account& account : *data.accounts) {
    for (model::FolderId top : model::sorted_subfolders(data, account.id, std::nullopt)) {
      for (model::FolderId id : model::folder_subtree(data, top)) {
        if (const model::Folder* f = data.folders.find(id)) rows.push_back(folder_row(data, *f));
      }
    }
  }
  return rows;
}

CommandResult nav_people(Session& session, const base::JsonValue&) {
  switch_module(session, Module::People);
  return module_result(session);
}

CommandResult nav_select_all(Session& session, const base::JsonValue&) {
  std::vector<model::ItemId> ids;
  if (session.hooks.view_item_ids != nullptr) ids = session.hooks.view_item_ids(session);
  const bool keep_focus =
      session.focused && std::find(ids.begin(), ids.end(), *session.focused) != ids.end();
  if (!keep_focus) {
    session.focused.reset();
    if (!ids.empty()) session.focused = ids.front();
  }
  session.selection = std::move(ids);
  return selection_result(session);
}

}  // namespace qm::engine
