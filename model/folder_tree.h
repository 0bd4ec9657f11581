#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/folder.h"
#include "model/ids.h"

namespace qm::model {

struct Mailbox;

// Read-only queries on the folder tree. None fails: an unknown folder gives an empty text,
// an empty list or none. Walks up the tree stop after (number of folders + 1) steps, so a
// loop of parent links in a damaged data set cannot hang them.
//
// Display order of siblings: default folders by role (Inbox first … RSS Feeds), then the
// folders without a role, then Search Folders and the later roles; within that by the
// position the user chose (none last), by lower-cased name compared as UTF-8 bytes, by id.

// The lowest-id folder of the account with that role.
std::optional<FolderId> folder_by_role(const Mailbox& mailbox, AccountId account, FolderRole role);

// The names from the topmost existing ancestor down to the folder, joined with "\".
std::string folder_path_text(const Mailbox& mailbox, FolderId folder);

// The folder, then each child's subtree in display order (pre-order). Children of another
// account than their parent are not followed; a folder is never listed twice.
std::vector<FolderId> folder_subtree(const Mailbox& mailbox, FolderId folder);

// The folders of the account directly under `parent` (none: its top level), in display
// order.
std::vector<FolderId> sorted_subfolders(const Mailbox& mailbox, AccountId account,
                                        std::optional<FolderId> parent);

// Every account's Deleted Items folder with its subtree.
std::set<FolderId> deleted_items_folders(const Mailbox& mailbox);

// Whether walking up from `folder` along parent links (the folder itself included) meets
// `ancestor`.
bool folder_is_within(const Mailbox& mailbox, FolderId folder, FolderId ancestor);

}  // namespace qm::model
