#pragma once

// What the send/receive engine asks of the data set, the account options and the running
// jobs: POP3 messages already held, mail changes a server must learn of, POP3 accounts,
// folder names waiting for the server, operations a job has taken. None changes anything.

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/json_value.h"
#include "engine/sync/sync_state.h"
#include "model/account.h"
#include "model/mailbox.h"

namespace qm::engine {

// The POP3 unique ids (the text after "pop3:" in the remote id, case-sensitive) of the
// listed mail items that lie in one of the folders.
std::set<std::string> pop3_unique_ids_of_items(std::span<const model::ItemId> ids,
                                               const model::Mailbox& data,
                                               const std::set<model::FolderId>& folders);

// The POP3 unique ids of every mail item of the data set.
std::set<std::string> all_pop3_unique_ids(const model::Mailbox& data);

// The folder names the account still has to create or rename on its server: the names
// of queued creations and the new names of queued renames.
std::set<std::string> pending_folder_names(const model::Account& account);

// Whether a server must learn of the item's change: it was removed, or its folder, read
// state, flag, reply state (kind and time), remote id or draft mark changed, or it is a
// draft in both whose raw message changed.
bool mail_changed_for_server(const model::MailItem& before,
                             const model::RecordMap<model::MailItem>& after);

// The items of `before` that mail_changed_for_server says changed; items added are not
// listed.
std::set<model::ItemId> changed_mail_ids(const model::RecordMap<model::MailItem>& before,
                                         const model::RecordMap<model::MailItem>& after);

// The accounts, in the data set, whose options entry reads its mail by POP3. `options`
// maps account ids to records with a `pop3` flag; an account without an entry is not one.
template <class OptionsTable>
std::set<model::AccountId> pop3_account_ids(const std::vector<model::Account>& accounts,
                                            const OptionsTable& options) {
  std::set<model::AccountId> out;
  for (const model::Account& account : accounts) {
    auto entry = options.find(account.id);
    if (entry != options.end() && entry->second.pop3) out.insert(account.id);
  }
  return out;
}

// (account, pending-operation id) for every operation a going run has taken.
std::set<std::pair<model::AccountId, uint64_t>> running_job_operations(
    const std::map<model::AccountId, AccountSyncStatus>& status);

// {keyword: true, …}, each keyword once, in text order.
base::JsonValue jmap_keywords_object(const std::vector<std::string>& keywords);

}  // namespace qm::engine
