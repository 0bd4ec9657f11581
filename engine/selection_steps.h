#pragma once

// Records picked out of the data set by fixed rules, so that every command that needs
// one of these picks selects the same records. None changes anything or fails.

#include <string_view>
#include <vector>

#include "model/folder.h"
#include "model/ids.h"
#include "model/mailbox.h"

namespace qm::engine {

// Every folder whose role is Deleted Items, ascending.
std::vector<model::FolderId> deleted_items_folder_ids(const model::Mailbox& data);

// Mail items whose flag is Flagged (not None, not Complete), ascending.
std::vector<model::ItemId> flagged_mail_ids(const model::Mailbox& data);

// Tasks whose status is anything but Completed, ascending.
std::vector<model::ItemId> open_task_ids(const model::Mailbox& data);

// Whether the folder's display path, lower-cased, equals `wanted` byte for byte (only
// the folder's side is lower-cased).
bool folder_matches_path(const model::Folder& folder, const model::Mailbox& data,
                         std::string_view wanted);

// Whether the account's display name (when not empty), or else its address (when not
// empty), a backslash and the folder's display path, lower-cased, equals `wanted`.
bool folder_matches_account_path(const model::Folder& folder, const model::Mailbox& data,
                                 std::string_view wanted);

}  // namespace qm::engine
