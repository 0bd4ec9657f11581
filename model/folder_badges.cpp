#include "model/folder_badges.h"

#include <fmt/format.h>

#include "model/mailbox.h"

namespace qm::model {

namespace {

bool counts_all_items(const Folder& folder) {
  return folder.role == FolderRole::Drafts || folder.role == FolderRole::JunkEmail ||
         folder.role == FolderRole::Outbox;
}

uint64_t badge_count(const Mailbox& mailbox, const Folder& folder) {
  bool all = counts_all_items(folder);
  uint64_t count = 0;
  for (const MailItem& item : mailbox.mail) {
    if (item.folder == folder.id && (all || !item.read)) ++count;
  }
  return count;
}

}  // namespace

std::string folder_tooltip_text(const Mailbox& mailbox, FolderId id) {
  const Folder* folder = mailbox.folders.find(id);
  if (!folder) return {};
  uint64_t n = badge_count(mailbox, *folder);
  if (n == 0) return folder->name;
  if (counts_all_items(*folder)) {
    return fmt::format("{}: {} {}", folder->name, n, n == 1 ? "item" : "items");
  }
  return fmt::format("{}: {} {}", folder->name, n, n == 1 ? "unread message" : "unread messages");
}

std::optional<std::string> folder_count_badge(const Mailbox& mailbox, FolderId id) {
  const Folder* folder = mailbox.folders.find(id);
  if (!folder) return std::nullopt;
  uint64_t n = badge_count(mailbox, *folder);
  if (n == 0) return std::nullopt;
  return counts_all_items(*folder) ? fmt::format("[{}]", n) : fmt::format("{}", n);
}

}  // namespace qm::model
