#include "model/account_setup.h"

#include <algorithm>
#include <limits>

#include "model/folder_tree.h"
#include "model/mailbox.h"

namespace qm::model {

namespace {

constexpr AccountId kLargestAccountId = std::numeric_limits<AccountId>::max();

constexpr FolderRole kAccountFolderRoles[] = {
    FolderRole::Inbox,         FolderRole::Drafts,   FolderRole::SentItems,
    FolderRole::DeletedItems,  FolderRole::Archive,  FolderRole::ConversationHistory,
    FolderRole::JunkEmail,     FolderRole::Outbox,   FolderRole::RssFeeds,
    FolderRole::SearchFolders, FolderRole::Calendar, FolderRole::Contacts,
    FolderRole::Notes,         FolderRole::Tasks,    FolderRole::Journal,
};

AccountId next_account_id(const std::vector<Account>& accounts) {
  if (accounts.empty()) return 1;
  std::vector<AccountId> used;
  used.reserve(accounts.size());
  for (const Account& a : accounts) used.push_back(a.id);
  std::sort(used.begin(), used.end());
  if (used.back() < kLargestAccountId) return used.back() + 1;
  AccountId candidate = 1;
  for (AccountId id : used) {
    if (id < candidate) continue;
    if (id > candidate) return candidate;
    if (candidate == kLargestAccountId) return 0;
    ++candidate;
  }
  return candidate;
}

}  // namespace

AccountId add_account(Mailbox& mailbox, Account account) {
  account.id = next_account_id(*mailbox.accounts);
  if (mailbox.accounts->empty()) account.is_default = true;
  std::vector<Account>& accounts = mailbox.accounts.edit();
  if (account.is_default) {
    for (Account& other : accounts) other.is_default = false;
  }
  accounts.push_back(std::move(account));
  return accounts.back().id;
}

std::vector<FolderId> create_account_folders(Mailbox& mailbox, AccountId account) {
  std::vector<FolderId> ids;
  for (FolderRole role : kAccountFolderRoles) {
    if (auto existing = folder_by_role(mailbox, account, role)) {
      ids.push_back(*existing);
      continue;
    }
    Folder folder;
    folder.id = allocate_id(mailbox);
    folder.account = account;
    folder.name = folder_role_display_name(role);
    folder.role = role;
    folder.kind = folder_role_kind(role);
    ids.push_back(folder.id);
    mailbox.folders.put(std::move(folder));
  }
  return ids;
}

}  // namespace qm::model
