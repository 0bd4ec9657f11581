#include "model/folder_tree.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_set>

#include "base/unicode.h"
#include "model/mailbox.h"

namespace qm::model {

namespace {

constexpr uint32_t kNoRoleWeight = 85;
constexpr uint32_t kNoManualPos = UINT32_MAX;

// Puts the folders into display order, lower-casing each name once.
void sort_display_order(std::vector<const Folder*>& folders) {
  using Key = std::tuple<uint32_t, uint32_t, std::string, FolderId>;
  std::vector<std::pair<Key, const Folder*>> keyed;
  keyed.reserve(folders.size());
  for (const Folder* f : folders) {
    uint32_t weight = f->role ? 10 * static_cast<uint32_t>(*f->role) : kNoRoleWeight;
    keyed.push_back(
        {{weight, f->manual_pos.value_or(kNoManualPos), base::to_lower(f->name), f->id}, f});
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) folders[i] = keyed[i].second;
}

std::vector<FolderId> ids_of(const std::vector<const Folder*>& folders) {
  std::vector<FolderId> out;
  out.reserve(folders.size());
  for (const Folder* f : folders) out.push_back(f->id);
  return out;
}

}  // namespace

std::optional<FolderId> folder_by_role(const Mailbox& mailbox, AccountId account, FolderRole role) {
  for (const Folder& f : mailbox.folders) {
    if (f.account == account && f.role == role) return f.id;
  }
  return std::nullopt;
}

std::string folder_path_text(const Mailbox& mailbox, FolderId folder) {
  std::vector<const std::string*> names;
  const Folder* at = mailbox.folders.find(folder);
  while (at && names.size() <= mailbox.folders.size()) {
    names.push_back(&at->name);
    if (!at->parent) break;
    at = mailbox.folders.find(*at->parent);
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (it != names.rbegin()) path += '\\';
    path += **it;
  }
  return path;
}

std::vector<FolderId> folder_subtree(const Mailbox& mailbox, FolderId folder) {
  if (!mailbox.folders.contains(folder)) return {};
  std::map<FolderId, std::vector<const Folder*>> children;
  for (const Folder& f : mailbox.folders) {
    if (!f.parent) continue;
    const Folder* parent = mailbox.folders.find(*f.parent);
    if (parent && parent->account == f.account) children[parent->id].push_back(&f);
  }
  for (auto& [id, kids] : children) sort_display_order(kids);

  std::vector<FolderId> out;
  std::unordered_set<FolderId> visited;
  std::vector<FolderId> stack{folder};
  while (!stack.empty()) {
    FolderId id = stack.back();
    stack.pop_back();
    if (!visited.insert(id).second) continue;
    out.push_back(id);
    auto kids = children.find(id);
    if (kids == children.end()) continue;
    for (auto it = kids->second.rbegin(); it != kids->second.rend(); ++it) {
      stack.push_back((*it)->id);
    }
  }
  return out;
}

std::vector<FolderId> sorted_subfolders(const Mailbox& mailbox, AccountId account,
                                        std::optional<FolderId> parent) {
  std::vector<const Folder*> found;
  for (const Folder& f : mailbox.folders) {
    if (f.account == account && f.parent == parent) found.push_back(&f);
  }
  sort_display_order(found);
  return ids_of(found);
}

std::set<FolderId> deleted_items_folders(const Mailbox& mailbox) {
  std::set<FolderId> out;
  for (const Account& account : *mailbox.accounts) {
    auto deleted = folder_by_role(mailbox, account.id, FolderRole::DeletedItems);
    if (!deleted) continue;
    for (FolderId id : folder_subtree(mailbox, *deleted)) out.insert(id);
  }
  return out;
}

bool folder_is_within(const Mailbox& mailbox, FolderId folder, FolderId ancestor) {
  std::optional<FolderId> at = folder;
  for (size_t steps = 0; at && steps <= mailbox.folders.size(); ++steps) {
    if (*at == ancestor) return true;
    const Folder* f = mailbox.folders.find(*at);
    if (!f) return false;
    at = f->parent;
  }
  return false;
}

}  // namespace qm::model
