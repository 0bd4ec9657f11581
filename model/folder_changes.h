#pragma once

#include <expected>
#include <string_view>

#include "model/ids.h"
#include "model/model_error.h"

namespace qm::model {

struct Mailbox;

// Changes of the folder tree. Each runs all its checks before its first change, so on
// an error the data set is as it was. They keep the tree's invariants: names checked and
// unique among siblings (ignoring case), default folders fixed in place, search folders
// directly under their account's Search Folders, one account per subtree, and a Favorites
// list without gaps.

// A new folder under `parent` with the trimmed name: of the parent's kind and account,
// except that under Search Folders it is a search folder.
std::expected<FolderId, ModelError> create_folder(Mailbox& mailbox, FolderId parent,
                                                  std::string_view name);

// Renames a folder that is not a default folder; a change of letter case only is fine.
std::expected<void, ModelError> rename_folder(Mailbox& mailbox, FolderId folder,
                                              std::string_view name);

// Moves a folder with its subtree under `new_parent`, handing the whole subtree to the new
// parent's account. Moving onto the current parent changes nothing; any other move clears
// the folder's manual position.
std::expected<void, ModelError> move_folder(Mailbox& mailbox, FolderId folder, FolderId new_parent);

// Moves a folder into its account's Deleted Items (renamed "Name (2)" … on a clash, taken
// off the Favorites list with its subtree). A folder already there, a search folder, or
// one of an account without Deleted Items is removed for good with its subfolders and
// every item in them; rules that move or copy into them are disabled and quick-step
// actions lose them as their folder.
std::expected<void, ModelError> delete_folder(Mailbox& mailbox, FolderId folder);

}  // namespace qm::model
