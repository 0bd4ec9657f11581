#include "model/mail_changes.h"

#include <fmt/format.h>

#include <unordered_set>

#include "model/folder_tree.h"
#include "model/mailbox.h"

namespace qm::model {

std::expected<std::vector<ItemId>, ModelError> move_mail_to_folder(Mailbox& mailbox,
                                                                   std::span<const ItemId> ids,
                                                                   FolderId target) {
  const Folder* folder = mailbox.folders.find(target);
  if (!folder) return std::unexpected(no_such_folder(target));
  if (folder->kind != FolderKind::Mail) {
    return std::unexpected(
        not_allowed(fmt::format("mail items cannot be moved into \"{}\"", folder->name)));
  }
  std::vector<ItemId> moved;
  for (ItemId id : ids) {
    const MailItem* item = mailbox.mail.find(id);
    if (!item || item->folder == target) continue;
    MailItem changed = *item;
    changed.folder = target;
    mailbox.mail.put(id, std::move(changed));
    moved.push_back(id);
  }
  return moved;
}

std::vector<std::shared_ptr<const MailItem>> delete_mail_items(Mailbox& mailbox,
                                                               std::span<const ItemId> ids) {
  std::vector<std::shared_ptr<const MailItem>> before;
  // Without this, an id listed twice would first go to Deleted Items and then be removed
  // for good by the same call.
  std::unordered_set<ItemId> handled;
  for (ItemId id : ids) {
    auto item = mailbox.mail.find_shared(id);
    if (!item || !handled.insert(id).second) continue;
    before.push_back(item);
    auto account = folder_account(mailbox, item->folder);
    auto deleted_items =
        account ? folder_by_role(mailbox, *account, FolderRole::DeletedItems) : std::nullopt;
    if (!deleted_items || folder_is_within(mailbox, item->folder, *deleted_items)) {
      mailbox.mail.erase(id);
      continue;
    }
    MailItem moved = *item;
    moved.folder = *deleted_items;
    mailbox.mail.put(id, std::move(moved));
  }
  return before;
}

}  // namespace qm::model
