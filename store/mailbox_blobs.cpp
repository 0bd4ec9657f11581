#include "store/mailbox_blobs.h"

#include <utility>
#include <vector>

#include "store/blob_folder.h"

namespace qm::store {

bool has_raw_messages(const model::Mailbox& mailbox) {
  for (const model::MailItem& item : mailbox.mail) {
    if (item.raw) return true;
  }
  return false;
}

std::expected<void, StoreError> put_batch_blobs(const std::filesystem::path& profile,
                                                model::Mailbox& mailbox, FileSystem& fs) {
  std::vector<model::ItemId> holding_raw;
  for (auto it = mailbox.mail.begin(); it != mailbox.mail.end(); ++it) {
    if (it->raw) holding_raw.push_back(it.key());
  }
  for (const model::ItemId id : holding_raw) {
    const model::MailItem& item = *mailbox.mail.find(id);
    auto key = write_blob_file(profile, *item.raw, item.blob, fs);
    if (!key) return std::unexpected(key.error());
    model::MailItem stored = item;
    stored.blob = std::move(*key);
    stored.raw.reset();
    mailbox.mail.put(id, std::move(stored));
  }
  return {};
}

}  // namespace qm::store
