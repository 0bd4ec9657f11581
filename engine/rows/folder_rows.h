#pragma once

// The rows of the folder pane of the current module: the Favorites section (mail only),
// then each account's root row and its folders as a tree in which only the children of
// expanded folders appear.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/ids.h"

namespace qm::engine {

struct Session;

enum class FolderRowKind : uint8_t { FavoritesHeader, Favorite, AccountRoot, Folder };

struct FolderRow {
  std::optional<model::FolderId> id;  // none for the Favorites header and account roots
  FolderRowKind kind = FolderRowKind::Folder;
  std::string name;
  uint32_t depth = 0;
  bool has_children = false;
  bool expanded = false;
  std::string badge;         // empty: none
  bool badge_total = false;  // the badge counts every item, not the unread ones
  bool selected = false;
  std::string accessible;

  friend bool operator==(const FolderRow&, const FolderRow&) = default;
};

std::vector<FolderRow> folder_pane_rows(const Session& session);

// The row of one folder; none when it does not exist.
std::optional<FolderRow> folder_row(const Session& session, model::FolderId folder,
                                    FolderRowKind kind, uint32_t depth, bool has_children);

}  // namespace qm::engine
