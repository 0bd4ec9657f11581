#include "mailfiles/import_filing.h"

#include <limits>

namespace qm::mailfiles {
namespace {

constexpr uint64_t kLargestId = std::numeric_limits<uint64_t>::max();
constexpr int kIdTries = 1024;

store::StoreError exhausted() {
  return store::corrupt_error("mailbox id space exhausted");
}

model::ItemId file(model::Mailbox& mailbox, model::ItemId id, model::MailItem item) {
  item.id = id;
  mailbox.mail.put(id, std::move(item));
  return id;
}

}  // namespace

std::expected<model::ItemId, store::StoreError> next_item_id(model::Mailbox& mailbox,
                                                             model::MailItem item) {
  for (int i = 0; i < kIdTries; ++i) {
    if (mailbox.next_id == kLargestId) return std::unexpected(exhausted());
    const uint64_t id = model::allocate_id(mailbox);
    if (!mailbox.mail.contains(id)) return file(mailbox, id, std::move(item));
  }
  uint64_t largest = 0;
  for (auto it = mailbox.mail.begin(); it != mailbox.mail.end(); ++it) largest = it.key();
  if (largest == kLargestId) return std::unexpected(exhausted());
  mailbox.next_id = largest;
  return file(mailbox, model::allocate_id(mailbox), std::move(item));
}

std::expected<std::vector<model::ItemId>, store::StoreError> insert_imported_items(
    model::Mailbox& mailbox, std::vector<model::MailItem> items) {
  // Copies of the persistent map and the counter cost nothing and undo the whole batch.
  const model::RecordMap<model::MailItem> mail_before = mailbox.mail;
  const uint64_t next_id_before = mailbox.next_id;
  std::vector<model::ItemId> ids;
  ids.reserve(items.size());
  for (model::MailItem& item : items) {
    auto id = next_item_id(mailbox, std::move(item));
    if (!id) {
      mailbox.mail = mail_before;
      mailbox.next_id = next_id_before;
      return std::unexpected(id.error());
    }
    ids.push_back(*id);
  }
  return ids;
}

}  // namespace qm::mailfiles
