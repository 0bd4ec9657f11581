#include "engine/selections/send_receive_selections.h"

#include <optional>
#include <variant>

namespace qm::engine {

namespace {

constexpr std::string_view kPop3Prefix = "pop3:";

std::optional<std::string> pop3_unique_id(const model::MailItem& item) {
  if (!item.remote_id || !item.remote_id->starts_with(kPop3Prefix)) return std::nullopt;
  return item.remote_id->substr(kPop3Prefix.size());
}

}  // namespace

std::set<std::string> pop3_unique_ids_of_items(std::span<const model::ItemId> ids,
                                               const model::Mailbox& data,
                                               const std::set<model::FolderId>& folders) {
  std::set<std::string> out;
  for (model::ItemId id : ids) {
    const model::MailItem* item = data.mail.find(id);
    if (item == nullptr || !folders.contains(item->folder)) continue;
    if (auto uid = pop3_unique_id(*item)) out.insert(std::move(*uid));
  }
  return out;
}

std::set<std::string> all_pop3_unique_ids(const model::Mailbox& data) {
  std::set<std::string> out;
  for (const model::MailItem& item : data.mail) {
    if (auto uid = pop3_unique_id(item)) out.insert(std::move(*uid));
  }
  return out;
}

std::set<std::string> pending_folder_names(const model::Account& account) {
  std::set<std::string> out;
  for (const model::PendingOp& pending : account.sync.pending) {
    if (const auto* create = std::get_if<model::remote::CreateFolder>(&pending.op)) {
      out.insert(create->name);
    } else if (const auto* rename = std::get_if<model::remote::RenameFolder>(&pending.op)) {
      out.insert(rename->to);
    }
  }
  return out;
}

bool mail_changed_for_server(const model::MailItem& before,
                             const model::RecordMap<model::MailItem>& after) {
  const model::MailItem* now = after.find(before.id);
  if (now == nullptr) return true;
  if (before.folder != now->folder || before.read != now->read || before.flag != now->flag ||
      before.response != now->response || before.remote_id != now->remote_id ||
      before.is_draft != now->is_draft) {
    return true;
  }
  return before.is_draft && before.raw != now->raw;
}

std::set<model::ItemId> changed_mail_ids(const model::RecordMap<model::MailItem>& before,
                                         const model::RecordMap<model::MailItem>& after) {
  std::set<model::ItemId> out;
  for (const model::MailItem& item : before) {
    if (mail_changed_for_server(item, after)) out.insert(item.id);
  }
  return out;
}

std::set<std::pair<model::AccountId, uint64_t>> running_job_operations(
    const std::map<model::AccountId, AccountSyncStatus>& status) {
  std::set<std::pair<model::AccountId, uint64_t>> out;
  for (const auto& [account, entry] : status) {
    if (!entry.in_flight) continue;
    for (uint64_t op : entry.in_flight->op_ids) out.emplace(account, op);
  }
  return out;
}

base::JsonValue jmap_keywords_object(const std::vector<std::string>& keywords) {
  base::JsonObject out;
  for (const std::string& keyword : keywords) out.set(keyword, true);
  return out;
}

}  // namespace qm::engine
