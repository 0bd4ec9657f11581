#include "engine/rows/folder_rows.h"

#include <limits>
#include <unordered_set>

#include <fmt/format.h>

#include "base/unicode.h"
#include "engine/search/search_index.h"
#include "engine/session.h"
#include "engine/views/folder_order.h"
#include "model/folder_badges.h"
#include "model/folder_favorites.h"

namespace qm::engine {
namespace {

using model::FolderKind;

bool shown_in(Module module, FolderKind kind) {
  switch (module) {
    case Module::Mail:
    case Module::Shortcuts:
      return kind == FolderKind::Mail || kind == FolderKind::SearchRoot ||
             kind == FolderKind::Search;
    case Module::Calendar:
      return kind == FolderKind::Calendar;
    case Module::People:
      return kind == FolderKind::Contacts;
    case Module::Tasks:
      return kind == FolderKind::Tasks;
    case Module::Notes:
      return kind == FolderKind::Notes;
    case Module::Folders:
      break;
  }
  return true;
}

std::vector<model::FolderId> shown_subfolders(const Session& session, model::AccountId account,
                                              std::optional<model::FolderId> parent) {
  std::vector<model::FolderId> out;
  for (model::FolderId id : display_subfolders(session, account, parent)) {
    const model::Folder* folder = session.data.folders.find(id);
    if (folder != nullptr && shown_in(session.view.module, folder->kind)) out.push_back(id);
  }
  return out;
}

bool counts_all_items(const model::Folder& folder) {
  return folder.role == model::FolderRole::Drafts || folder.role == model::FolderRole::JunkEmail ||
         folder.role == model::FolderRole::Outbox;
}

}  // namespace

std::optional<FolderRow> folder_row(const Session& session, model::FolderId id, FolderRowKind kind,
                                    uint32_t depth, bool has_children) {
  const model::Folder* folder = session.data.folders.find(id);
  if (folder == nullptr) return std::nullopt;
  FolderRow row;
  row.id = id;
  row.kind = kind;
  row.name = folder->name;
  row.depth = depth;
  row.has_children = has_children;
  row.expanded = folder->expanded;
  if (folder->kind == FolderKind::Search) {
    const uint64_t hits = search_folder_hits(session, id).hits;
    row.badge = hits == 0 ? std::string() : std::to_string(hits);
    row.accessible = hits == 0   ? folder->name
                     : hits == 1 ? fmt::format("{}: 1 unread message", folder->name)
                                 : fmt::format("{}: {} unread messages", folder->name, hits);
  } else {
    row.badge = model::folder_count_badge(session.data, id).value_or("");
    row.accessible = model::folder_tooltip_text(session.data, id);
  }
  row.badge_total = counts_all_items(*folder);
  row.selected = id == session.current_folder;
  return row;
}

std::vector<FolderRow> folder_pane_rows(const Session& session) {
  std::vector<FolderRow> rows;
  const model::Mailbox& data = session.data;
  if (session.view.module == Module::Mail && session.view.favorites_visible) {
    const std::vector<model::FolderId> favorites = model::favorite_folders(data);
    if (!favorites.empty()) {
      FolderRow header;
      header.kind = FolderRowKind::FavoritesHeader;
      header.name = "Favorites";
      header.has_children = true;
      header.expanded = true;
      header.accessible = "Favorites";
      rows.push_back(std::move(header));
      for (model::FolderId id : favorites) {
        if (auto row = folder_row(session, id, FolderRowKind::Favorite, 1, false)) {
          rows.push_back(std::move(*row));
        }
      }
    }
  }
  for (const model::Account& account : *data.accounts) {
    const std::string& label =
        base::trim_white_space(account.address).empty() ? account.display_name : account.address;
    const std::vector<model::FolderId> top = shown_subfolders(session, account.id, std::nullopt);
    FolderRow root;
    root.kind = FolderRowKind::AccountRoot;
    root.name = label;
    root.has_children = !top.empty();
    root.expanded = true;
    root.accessible = label;
    rows.push_back(std::move(root));

    std::vector<std::pair<model::FolderId, uint32_t>> stack;
    for (auto it = top.rbegin(); it != top.rend(); ++it) stack.emplace_back(*it, 1);
    std::unordered_set<model::FolderId> visited;
    while (!stack.empty()) {
      const auto [id, depth] = stack.back();
      stack.pop_back();
      if (!visited.insert(id).second) continue;
      const std::vector<model::FolderId> children = shown_subfolders(session, account.id, id);
      std::optional<FolderRow> row =
          folder_row(session, id, FolderRowKind::Folder, depth, !children.empty());
      if (!row) continue;
      const bool expanded = row->expanded;
      rows.push_back(std::move(*row));
      if (!expanded) continue;
      const uint32_t below = depth == std::numeric_limits<uint32_t>::max() ? depth : depth + 1;
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, below);
    }
  }
  return rows;
}

}  // namespace qm::engine
