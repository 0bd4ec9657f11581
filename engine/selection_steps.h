#pragma once

// Records picked out of the data set, the send/receive table or the view's conversations
// by fixed rules, so that every command that needs one of these picks selects the same
// records. None changes anything or fails.

#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "engine/sync/sync_state.h"
#include "model/folder.h"
#include "model/ids.h"
#include "model/mailbox.h"

namespace qm::engine {

struct Conversation;

// The view's conversations, each under the id of the message that leads it.
using ConversationTable = std::map<model::ItemId, const Conversation*>;

// Every folder whose role is Deleted Items, ascending.
std::vector<model::FolderId> deleted_items_folder_ids(const model::Mailbox& data);

// Accounts whose entry has a run going, ascending; entries without one are passed over.
std::vector<model::AccountId> accounts_with_running_sync(
    const std::map<model::AccountId, AccountSyncStatus>& status);

// Mail items whose flag is Flagged (not None, not Complete), ascending.
std::vector<model::ItemId> flagged_mail_ids(const model::Mailbox& data);

// Tasks whose status is anything but Completed, ascending.
std::vector<model::ItemId> open_task_ids(const model::Mailbox& data);

// For each row of one message-list group, in row order, the ids of the conversation the
// table holds under the row's id, as conversation_item_ids gives them; a row without an
// entry adds nothing. Repeats are kept.
std::vector<model::ItemId> group_conversation_ids(std::span<const model::ItemId> rows,
                                                  const ConversationTable& table);

// Whether the folder's display path, lower-cased, equals `wanted` byte for byte (only
// the folder's side is lower-cased).
bool folder_matches_path(const model::Folder& folder, const model::Mailbox& data,
                         std::string_view wanted);

// Whether the account's display name (when not empty), or else its address (when not
// empty), a backslash and the folder's display path, lower-cased, equals `wanted`.
bool folder_matches_account_path(const model::Folder& folder, const model::Mailbox& data,
                                 std::string_view wanted);

}  // namespace qm::engine
