#include "search/search_scope.h"

#include "model/folder_tree.h"

namespace qm::search {

namespace {

constexpr std::string_view kScopeNames[] = {"currentFolder", "subfolders", "currentMailbox",
                                            "allMailboxes", "allItems"};

}  // namespace

std::string_view search_scope_name(SearchScope scope) {
  return kScopeNames[static_cast<size_t>(scope)];
}

std::optional<SearchScope> parse_search_scope(std::string_view name) {
  for (size_t i = 0; i < std::size(kScopeNames); ++i) {
    if (name == kScopeNames[i]) return static_cast<SearchScope>(i);
  }
  return std::nullopt;
}

std::vector<model::FolderId> search_scope_folders(const model::Mailbox& mailbox,
                                                  model::FolderId current, SearchScope scope,
                                                  bool include_deleted) {
  const model::Folder* folder = mailbox.folders.find(current);
  if (!folder) return {};
  const std::set<model::FolderId> excluded =
      include_deleted ? std::set<model::FolderId>{} : model::deleted_items_folders(mailbox);
  std::vector<model::FolderId> out;
  switch (scope) {
    case SearchScope::CurrentFolder:
      out.push_back(current);
      break;
    case SearchScope::Subfolders:
      out = model::folder_subtree(mailbox, current);
      break;
    case SearchScope::CurrentMailbox:
    case SearchScope::AllMailboxes:
      for (const model::Folder& f : mailbox.folders) {
        if (f.kind != model::FolderKind::Mail || excluded.contains(f.id)) continue;
        if (scope == SearchScope::CurrentMailbox && f.account != folder->account) continue;
        out.push_back(f.id);
      }
      break;
    case SearchScope::AllItems:
      for (const model::Folder& f : mailbox.folders) out.push_back(f.id);
      break;
  }
  return out;
}

ScopeFilter search_scope_items(const model::Mailbox& mailbox, model::FolderId current,
                               SearchScope scope, bool include_deleted) {
  const auto ids = search_scope_folders(mailbox, current, scope, include_deleted);
  ScopeFilter filter;
  filter.folders = std::set<uint64_t>(ids.begin(), ids.end());
  if (scope != SearchScope::AllItems) filter.kinds = {ItemKind::Mail};
  return filter;
}

ScopeFilter search_folder_scope(const model::Mailbox& mailbox, model::FolderId search_folder) {
  ScopeFilter filter{{ItemKind::Mail}, std::set<uint64_t>{}};
  const model::Folder* folder = mailbox.folders.find(search_folder);
  if (!folder) return filter;
  std::vector<model::FolderId> roots;
  for (const model::Folder& f : mailbox.folders) {
    if (f.account == folder->account &&
        (f.role == model::FolderRole::DeletedItems || f.role == model::FolderRole::JunkEmail)) {
      roots.push_back(f.id);
    }
  }
  for (const model::Folder& f : mailbox.folders) {
    if (f.account != folder->account || f.kind != model::FolderKind::Mail) continue;
    bool excluded = false;
    for (const model::FolderId root : roots) {
      excluded = excluded || model::folder_is_within(mailbox, f.id, root);
    }
    if (!excluded) filter.folders->insert(f.id);
  }
  return filter;
}

QueryContext make_query_context(const model::Mailbox& mailbox,
                                std::vector<std::string> own_addresses, int64_t now,
                                int32_t offset_min) {
  QueryContext context;
  context.own_addresses = std::move(own_addresses);
  context.folders.reserve(mailbox.folders.size());
  for (const model::Folder& f : mailbox.folders) context.folders.emplace_back(f.id, f.name);
  context.now = now;
  context.offset_min = offset_min;
  return context;
}

}  // namespace qm::search
