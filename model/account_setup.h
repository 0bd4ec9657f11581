#pragma once

#include <vector>

#include "model/account.h"
#include "model/ids.h"

namespace qm::model {

struct Mailbox;

// Appends the account under a fresh id and returns it: 1 for the first account (which
// also becomes the default, whatever it held), else one more than the largest id in use;
// when that is the largest possible id, the smallest unused one (0 when none is left).
// An account added as the default takes the flag from every other account.
AccountId add_account(Mailbox& mailbox, Account account);

// Makes sure the account has its fifteen default folders (every role but Sync Issues)
// and returns their ids in this order: Inbox, Drafts, Sent Items, Deleted Items, Archive,
// Conversation History, Junk Email, Outbox, RSS Feeds, Search Folders, Calendar, Contacts,
// Notes, Tasks, Journal. Existing default folders are kept (the lowest id of each role);
// missing ones are created at the top of the account under fresh ids.
std::vector<FolderId> create_account_folders(Mailbox& mailbox, AccountId account);

}  // namespace qm::model
