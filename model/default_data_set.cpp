#include "model/default_data_set.h"

#include "base/unicode.h"
#include "model/account_setup.h"
#include "model/folder_tree.h"

namespace qm::model {

Mailbox create_default_mailbox(std::string_view display_name) {
  std::string_view name = base::trim_white_space(display_name);
  if (name.empty()) name = kDefaultDataFileName;

  Mailbox mailbox;
  Account account;
  account.kind = AccountKind::Local;
  account.display_name = std::string(name);
  account.sender_name = std::string(name);
  account.is_default = true;
  account.credential = CredentialKind::Password;
  AccountId id = add_account(mailbox, std::move(account));
  create_account_folders(mailbox, id);

  const FolderRole favorites[] = {FolderRole::Inbox, FolderRole::SentItems, FolderRole::Drafts,
                                  FolderRole::DeletedItems};
  for (uint32_t pos = 0; pos < std::size(favorites); ++pos) {
    Folder folder = *mailbox.folders.find(*folder_by_role(mailbox, id, favorites[pos]));
    folder.favorite_pos = pos;
    if (favorites[pos] == FolderRole::Inbox) folder.expanded = true;
    mailbox.folders.put(std::move(folder));
  }
  mailbox.categories = default_categories();
  mailbox.quick_steps = default_quick_steps();
  return mailbox;
}

}  // namespace qm::model
