#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/ids.h"

namespace qm::model {

// The default folders of an account. The order is fixed: it is the stored order and it
// weighs the folders in the display order of siblings.
enum class FolderRole : uint8_t {
  Inbox,
  Drafts,
  SentItems,
  DeletedItems,
  Archive,
  ConversationHistory,
  JunkEmail,
  Outbox,
  RssFeeds,
  SearchFolders,
  SyncIssues,
  Calendar,
  Contacts,
  Journal,
  Notes,
  Tasks,
};
inline constexpr int kFolderRoleCount = 16;

// What a folder holds. SearchRoot is an account's "Search Folders" folder; Search folders
// sit directly under it.
enum class FolderKind : uint8_t {
  Mail,
  Calendar,
  Contacts,
  Tasks,
  Notes,
  Journal,
  SearchRoot,
  Search
};

struct Folder {
  FolderId id = 0;  // equal to its key in the data set's folders
  AccountId account = 0;
  std::optional<FolderId> parent;  // none at the top of the account
  std::string name;
  std::optional<FolderRole> role;  // only on an account's default folders
  FolderKind kind = FolderKind::Mail;
  bool expanded = false;                    // the tree shows its subfolders
  std::optional<uint32_t> favorite_pos;     // place on the Favorites list, from 0
  std::optional<uint32_t> manual_pos;       // place among siblings the user chose
  std::optional<std::string> search_query;  // of a search folder
  std::optional<std::string> remote_name;   // the name on the account's server

  friend bool operator==(const Folder&, const Folder&) = default;
};

// The name a default folder of this role gets: "Inbox", "Sent Items", "Junk Email" ….
std::string_view folder_role_display_name(FolderRole role);
// The kind of a default folder of this role.
FolderKind folder_role_kind(FolderRole role);

}  // namespace qm::model
