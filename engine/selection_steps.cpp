#include "engine/selection_steps.h"

#include <algorithm>
#include <string>

#include "base/unicode.h"
#include "engine/views/conversations.h"
#include "model/folder_tree.h"

namespace qm::engine {

std::vector<model::FolderId> deleted_items_folder_ids(const model::Mailbox& data) {
  std::vector<model::FolderId> out;
  for (const model::Folder& f : data.folders) {
    if (f.role == model::FolderRole::DeletedItems) out.push_back(f.id);
  }
  return out;
}

std::vector<model::AccountId> accounts_with_running_sync(
    const std::map<model::AccountId, AccountSyncStatus>& status) {
  std::vector<model::AccountId> out;
  for (const auto& [id, entry] : status) {
    if (entry.in_flight) out.push_back(id);
  }
  return out;
}

std::vector<model::ItemId> flagged_mail_ids(const model::Mailbox& data) {
  std::vector<model::ItemId> out;
  for (const model::MailItem& item : data.mail) {
    if (std::holds_alternative<model::FlagFlagged>(item.flag)) out.push_back(item.id);
  }
  return out;
}

std::vector<model::ItemId> open_task_ids(const model::Mailbox& data) {
  std::vector<model::ItemId> out;
  for (const model::Task& task : data.tasks) {
    if (task.status != model::TaskStatus::Completed) out.push_back(task.id);
  }
  return out;
}

std::vector<model::ItemId> group_conversation_ids(std::span<const model::ItemId> rows,
                                                  const ConversationTable& table) {
  std::vector<model::ItemId> out;
  for (model::ItemId row : rows) {
    const auto entry = table.find(row);
    if (entry == table.end()) continue;
    const std::vector<model::ItemId> ids = conversation_item_ids(*entry->second);
    out.insert(out.end(), ids.begin(), ids.end());
  }
  return out;
}

bool folder_matches_path(const model::Folder& folder, const model::Mailbox& data,
                         std::string_view wanted) {
  return base::to_lower(model::folder_path_text(data, folder.id)) == wanted;
}

bool folder_matches_account_path(const model::Folder& folder, const model::Mailbox& data,
                                 std::string_view wanted) {
  const std::vector<model::Account>& accounts = *data.accounts;
  auto account = std::find_if(accounts.begin(), accounts.end(),
                              [&](const model::Account& a) { return a.id == folder.account; });
  if (account == accounts.end()) return false;
  const std::string path = model::folder_path_text(data, folder.id);
  for (const std::string* prefix : {&account->display_name, &account->address}) {
    if (prefix->empty()) continue;
    if (base::to_lower(*prefix + "\\" + path) == wanted) return true;
  }
  return false;
}

}  // namespace qm::engine
