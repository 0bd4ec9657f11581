#include "engine/selections/mail_selections.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/unicode.h"
#include "engine/state/value_form.h"
#include "model/folder_tree.h"
#include "stored/personal.h"

namespace qm::engine {

std::set<model::AccountId> accounts_of_mail_items(std::span<const model::ItemId> ids,
                                                  const model::Mailbox& data) {
  std::set<model::AccountId> out;
  for (model::ItemId id : ids) {
    const model::MailItem* item = data.mail.find(id);
    if (item == nullptr) continue;
    if (const model::Folder* folder = data.folders.find(item->folder)) out.insert(folder->account);
  }
  return out;
}

std::set<model::FolderId> conversation_folders(const model::Mailbox& data, model::AccountId account,
                                               model::FolderId current,
                                               std::span<const model::FolderId> excluded) {
  std::set<model::FolderId> out;
  for (const model::Folder& f : data.folders) {
    if (f.account != account || f.kind != model::FolderKind::Mail || f.id == current) continue;
    const bool left_out = std::any_of(excluded.begin(), excluded.end(), [&](model::FolderId e) {
      return model::folder_is_within(data, f.id, e);
    });
    if (!left_out) out.insert(f.id);
  }
  return out;
}

std::set<model::ItemId> mail_ids_in_folder(const std::set<model::ItemId>& ids,
                                           const model::Mailbox& data, model::FolderId folder) {
  std::set<model::ItemId> out;
  for (model::ItemId id : ids) {
    const model::MailItem* item = data.mail.find(id);
    if (item != nullptr && item->folder == folder) out.insert(id);
  }
  return out;
}

void strip_quick_filter_terms(std::vector<std::string>& terms) {
  static constexpr std::array<std::string_view, 5> kQuickFilterKeys = {
      "hasattachments:", "importance:", "tocc:", "expires:", "category:"};
  std::erase_if(terms, [](const std::string& term) {
    const std::string lower = base::ascii_lower(term);
    return std::any_of(kQuickFilterKeys.begin(), kQuickFilterKeys.end(),
                       [&](std::string_view key) { return lower.starts_with(key); });
  });
}

std::vector<std::pair<std::string, std::string>> inline_image_sources(
    const std::vector<mime::ParsedAttachment>& attachments, size_t max_count) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const mime::ParsedAttachment& a : attachments) {
    if (out.size() >= max_count) break;
    if (!a.content_id || !base::ascii_lower(a.media_type).starts_with("image/")) continue;
    out.emplace_back("cid:" + *a.content_id, a.data);
  }
  return out;
}

base::JsonValue junk_level_json(model::JunkLevel level) {
  return base::JsonValue(model::junk_level_name(level));
}

base::JsonValue quick_step_action_json(const model::QuickStepAction& action) {
  return state::value_of(action);
}

}  // namespace qm::engine
