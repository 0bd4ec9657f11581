#include "model/folder_changes.h"

#include <fmt/format.h>

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/unicode.h"
#include "base/utf8.h"
#include "model/folder_favorites.h"
#include "model/folder_name.h"
#include "model/folder_tree.h"
#include "model/mailbox.h"

namespace qm::model {

namespace {

constexpr size_t kMaxFolderNameChars = 255;

std::string clash_here(std::string_view name) {
  return fmt::format("a folder named \"{}\" already exists here", name);
}

bool in_search_area(FolderKind kind) {
  return kind == FolderKind::SearchRoot || kind == FolderKind::Search;
}

// The first name of "Name", "Name (2)", "Name (3)" … that no folder directly under
// `parent` (other than `self`) has, ignoring case. A suffixed name keeps at most 255
// characters.
std::string free_name_under(const Mailbox& mailbox, const Folder& parent, const Folder& self) {
  std::unordered_set<std::string> taken;
  for (const Folder& f : mailbox.folders) {
    if (f.account == parent.account && f.parent == parent.id && f.id != self.id) {
      taken.insert(base::to_lower(f.name));
    }
  }
  std::string candidate = self.name;
  for (uint32_t n = 2; taken.contains(base::to_lower(candidate)); ++n) {
    std::string suffix = fmt::format(" ({})", n);
    std::string_view kept = base::truncate_scalars(self.name, kMaxFolderNameChars - suffix.size());
    candidate = std::string(base::trim_end_white_space(kept)) + suffix;
    if (n == UINT32_MAX) break;
  }
  return candidate;
}

template <class T>
void erase_items_in(RecordMap<T>& map, const std::unordered_set<FolderId>& folders) {
  std::vector<uint64_t> doomed;
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (folders.contains(it->folder)) doomed.push_back(it.key());
  }
  for (uint64_t id : doomed) map.erase(id);
}

bool moves_or_copies_into(const RuleAction& action, const std::unordered_set<FolderId>& folders) {
  if (auto* move = std::get_if<act::MoveTo>(&action)) return folders.contains(move->folder);
  if (auto* copy = std::get_if<act::CopyTo>(&action)) return folders.contains(copy->folder);
  return false;
}

// The folder of a quick-step move or copy, or null for other actions.
template <class Action>
auto quick_step_target(Action& action) -> decltype(&std::get_if<qs::MoveTo>(&action)->folder) {
  if (auto* move = std::get_if<qs::MoveTo>(&action)) return &move->folder;
  if (auto* copy = std::get_if<qs::CopyTo>(&action)) return &copy->folder;
  return nullptr;
}

void remove_for_good(Mailbox& mailbox, FolderId folder) {
  std::vector<FolderId> subtree = folder_subtree(mailbox, folder);
  std::unordered_set<FolderId> doomed(subtree.begin(), subtree.end());
  for (FolderId id : subtree) {
    mailbox.folders.erase(id);
    mailbox.views.erase(id);
  }
  erase_items_in(mailbox.mail, doomed);
  erase_items_in(mailbox.appointments, doomed);
  erase_items_in(mailbox.contacts, doomed);
  erase_items_in(mailbox.tasks, doomed);
  erase_items_in(mailbox.notes, doomed);

  std::vector<size_t> rules_to_disable;
  for (size_t i = 0; i < mailbox.rules->size(); ++i) {
    const Rule& rule = (*mailbox.rules)[i];
    for (const RuleAction& action : rule.actions) {
      if (rule.enabled && moves_or_copies_into(action, doomed)) {
        rules_to_disable.push_back(i);
        break;
      }
    }
  }
  for (size_t i : rules_to_disable) mailbox.rules.edit()[i].enabled = false;

  std::vector<std::pair<size_t, size_t>> steps_to_clear;  // quick step, action
  for (size_t i = 0; i < mailbox.quick_steps->size(); ++i) {
    const auto& actions = (*mailbox.quick_steps)[i].actions;
    for (size_t j = 0; j < actions.size(); ++j) {
      auto* target = quick_step_target(actions[j]);
      if (target && *target && doomed.contains(**target)) steps_to_clear.emplace_back(i, j);
    }
  }
  for (auto [i, j] : steps_to_clear) {
    *quick_step_target(mailbox.quick_steps.edit()[i].actions[j]) = std::nullopt;
  }
  renumber_favorites(mailbox, favorite_folders(mailbox));
}

}  // namespace

std::expected<FolderId, ModelError> create_folder(Mailbox& mailbox, FolderId parent_id,
                                                  std::string_view text) {
  const Folder* parent = mailbox.folders.find(parent_id);
  if (!parent) return std::unexpected(no_such_folder(parent_id));
  if (parent->kind == FolderKind::Search) {
    return std::unexpected(not_allowed("search folders cannot contain folders"));
  }
  auto name = check_folder_name(text);
  if (!name) return std::unexpected(name.error());
  if (sibling_name_taken(mailbox, parent->account, parent_id, *name)) {
    return std::unexpected(invalid_value(clash_here(*name)));
  }
  Folder folder;
  folder.account = parent->account;
  folder.parent = parent_id;
  folder.name = std::move(*name);
  folder.kind = parent->kind == FolderKind::SearchRoot ? FolderKind::Search : parent->kind;
  folder.id = allocate_id(mailbox);
  FolderId id = folder.id;
  mailbox.folders.put(std::move(folder));
  return id;
}

std::expected<void, ModelError> rename_folder(Mailbox& mailbox, FolderId id,
                                              std::string_view text) {
  const Folder* folder = mailbox.folders.find(id);
  if (!folder) return std::unexpected(no_such_folder(id));
  if (folder->role) return std::unexpected(not_allowed("default folders cannot be renamed"));
  auto name = check_folder_name(text);
  if (!name) return std::unexpected(name.error());
  if (sibling_name_taken(mailbox, folder->account, folder->parent, *name, id)) {
    return std::unexpected(invalid_value(clash_here(*name)));
  }
  if (folder->name == *name) return {};
  Folder renamed = *folder;
  renamed.name = std::move(*name);
  mailbox.folders.put(std::move(renamed));
  return {};
}

std::expected<void, ModelError> move_folder(Mailbox& mailbox, FolderId id, FolderId new_parent) {
  const Folder* folder = mailbox.folders.find(id);
  if (!folder) return std::unexpected(no_such_folder(id));
  const Folder* parent = mailbox.folders.find(new_parent);
  if (!parent) return std::unexpected(no_such_folder(new_parent));
  if (folder->role) return std::unexpected(not_allowed("default folders cannot be moved"));
  if (folder->parent == new_parent) return {};
  if (folder_is_within(mailbox, new_parent, id)) {
    return std::unexpected(not_allowed("a folder cannot be moved into itself or its subfolders"));
  }
  if ((folder->kind == FolderKind::Search) != in_search_area(parent->kind)) {
    return std::unexpected(not_allowed("search folders stay under Search Folders"));
  }
  if (parent->kind == FolderKind::Search) {
    return std::unexpected(not_allowed("search folders cannot contain folders"));
  }
  if (sibling_name_taken(mailbox, parent->account, new_parent, folder->name, id)) {
    return std::unexpected(
        invalid_value(fmt::format("a folder named \"{}\" already exists there", folder->name)));
  }

  AccountId account = parent->account;
  std::vector<FolderId> subtree = folder_subtree(mailbox, id);
  Folder moved = *folder;
  moved.parent = new_parent;
  moved.manual_pos.reset();
  moved.account = account;
  mailbox.folders.put(std::move(moved));
  for (FolderId below : subtree) {
    const Folder* f = mailbox.folders.find(below);
    if (f->account == account) continue;
    Folder changed = *f;
    changed.account = account;
    mailbox.folders.put(std::move(changed));
  }
  return {};
}

std::expected<void, ModelError> delete_folder(Mailbox& mailbox, FolderId id) {
  const Folder* folder = mailbox.folders.find(id);
  if (!folder) return std::unexpected(no_such_folder(id));
  if (folder->role) return std::unexpected(not_allowed("default folders cannot be deleted"));

  auto deleted_items = folder_by_role(mailbox, folder->account, FolderRole::DeletedItems);
  if (!deleted_items || folder->kind == FolderKind::Search ||
      folder_is_within(mailbox, id, *deleted_items)) {
    remove_for_good(mailbox, id);
    return {};
  }

  std::vector<FolderId> subtree = folder_subtree(mailbox, id);
  Folder moved = *folder;
  moved.name = free_name_under(mailbox, *mailbox.folders.find(*deleted_items), *folder);
  moved.parent = *deleted_items;
  moved.manual_pos.reset();
  mailbox.folders.put(std::move(moved));
  for (FolderId below : subtree) {
    const Folder* f = mailbox.folders.find(below);
    if (!f->favorite_pos) continue;
    Folder changed = *f;
    changed.favorite_pos.reset();
    mailbox.folders.put(std::move(changed));
  }
  renumber_favorites(mailbox, favorite_folders(mailbox));
  return {};
}

}  // namespace qm::model
