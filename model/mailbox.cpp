#include "model/mailbox.h"

#include <limits>

namespace qm::model {

namespace {

constexpr uint64_t kLargestId = std::numeric_limits<uint64_t>::max();

// Calls `fn` with each of the six maps that share the id space.
template <class Fn>
void for_each_id_map(const Mailbox& mailbox, Fn&& fn) {
  fn(mailbox.folders);
  fn(mailbox.mail);
  fn(mailbox.appointments);
  fn(mailbox.contacts);
  fn(mailbox.tasks);
  fn(mailbox.notes);
}

bool id_in_use(const Mailbox& mailbox, uint64_t id) {
  bool used = false;
  for_each_id_map(mailbox, [&](const auto& map) { used = used || map.contains(id); });
  return used;
}

}  // namespace

uint64_t allocate_id(Mailbox& mailbox) {
  if (mailbox.next_id == kLargestId) return lowest_free_id(mailbox);
  uint64_t candidate = mailbox.next_id + 1;
  while (id_in_use(mailbox, candidate)) {
    if (candidate == kLargestId) {
      mailbox.next_id = kLargestId;
      return lowest_free_id(mailbox);
    }
    ++candidate;
  }
  mailbox.next_id = candidate;
  return candidate;
}

uint64_t lowest_free_id(const Mailbox& mailbox) {
  uint64_t answer = 1;
  // Each map in turn pushes the answer past the run of its ids that starts at it, until
  // no map holds the answer.
  for (bool moved = true; moved;) {
    moved = false;
    bool saturated = false;
    for_each_id_map(mailbox, [&](const auto& map) {
      for (auto it = map.lower_bound(answer); !saturated && it != map.end() && it.key() == answer;
           ++it) {
        moved = true;
        if (answer == kLargestId) {
          saturated = true;
        } else {
          ++answer;
        }
      }
    });
    if (saturated) return kLargestId;
  }
  return answer;
}

ItemId insert_mail_item(Mailbox& mailbox, MailItem item) {
  ItemId id = allocate_id(mailbox);
  item.id = id;
  mailbox.mail.put(id, std::move(item));
  return id;
}

RecordMap<MailItem>::Handle replace_mail_item(Mailbox& mailbox, ItemId id, MailItem item) {
  auto old = mailbox.mail.find_shared(id);
  item.id = id;
  mailbox.mail.put(id, std::move(item));
  return old;
}

const Folder* folder_by_id(const Mailbox& mailbox, FolderId id) {
  return mailbox.folders.find(id);
}

std::optional<AccountId> folder_account(const Mailbox& mailbox, FolderId id) {
  const Folder* folder = mailbox.folders.find(id);
  if (!folder) return std::nullopt;
  return folder->account;
}

std::vector<const MailItem*> mail_in_folder(const Mailbox& mailbox, FolderId folder) {
  std::vector<const MailItem*> out;
  if (!mailbox.folders.contains(folder)) return out;
  for (const MailItem& item : mailbox.mail) {
    if (item.folder == folder) out.push_back(&item);
  }
  return out;
}

}  // namespace qm::model
