#include "mailfiles/mail_import.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "mailfiles/import_blobs.h"
#include "mailfiles/import_eml.h"
#include "mailfiles/import_filing.h"
#include "mailfiles/import_maildir.h"
#include "mailfiles/mbox_import.h"
#include "store/journal_op.h"

namespace qm::mailfiles {
namespace {

// Stores the batch's blobs for good, then files its items.
std::expected<ImportResult, store::StoreError> file_batch(
    model::Mailbox& mailbox, std::expected<ImportBatch, store::StoreError> batch,
    ImportBlobWriter* blobs) {
  if (!batch) return std::unexpected(batch.error());
  if (blobs != nullptr) {
    if (auto finished = blobs->finish(); !finished) return std::unexpected(finished.error());
  }
  auto ids = insert_imported_items(mailbox, std::move(batch->items));
  if (!ids) return std::unexpected(ids.error());
  return ImportResult{std::move(*ids), std::move(batch->notes)};
}

// Fewer bytes than the keys and punctuation of the smallest PutMail record line.
constexpr uint64_t kRecordFrameBytes = 400;

// A lower bound of the bytes the item's PutMail record takes in the journal: its frame
// and its longer texts, unquoted and unescaped.
uint64_t record_bytes_at_least(const model::MailItem& item) {
  uint64_t n = kRecordFrameBytes + item.subject.size() + item.preview.size();
  if (item.body.text) n += item.body.text->size();
  if (item.body.html) n += item.body.html->size();
  for (const model::AttachmentMeta& a : item.attachments)
    n += a.filename.size() + a.mime_type.size();
  return n;
}

std::optional<ImportBlobWriter> blob_writer(store::Store* store, const store::StoreEnv& env) {
  if (store == nullptr) return std::nullopt;
  return std::optional<ImportBlobWriter>(std::in_place, store->folder(), *env.fs);
}

}  // namespace

std::expected<void, store::StoreError> commit_import(store::Store& store,
                                                     const model::Mailbox& mailbox,
                                                     std::span<const model::ItemId> ids,
                                                     uint64_t checkpoint_bytes) {
  if (ids.empty()) return {};
  auto length = store.journal_length();
  if (!length) return std::unexpected(length.error());
  const uint64_t limit = std::min(checkpoint_bytes, store.journal_cap());
  uint64_t bytes = *length;
  for (size_t i = 0; i < ids.size() && bytes < limit; ++i) {
    const model::MailItem* item = mailbox.mail.find(ids[i]);
    if (item != nullptr) bytes += record_bytes_at_least(*item);
  }
  if (bytes >= limit) return store.checkpoint(mailbox);
  std::vector<store::JournalOp> ops;
  ops.reserve(ids.size());
  for (model::ItemId id : ids) {
    if (const model::MailItem* item = mailbox.mail.find(id)) ops.push_back(store::PutMail{*item});
  }
  return store.commit(ops);
}

std::expected<model::ItemId, store::StoreError> add_imported_message(
    store::Store* store, model::Mailbox& mailbox, const std::filesystem::path& path,
    model::FolderId folder, const store::StoreEnv& env) {
  auto imported = import_eml_file(path, folder, env);
  if (!imported) return std::unexpected(imported.error());
  model::MailItem& item = imported->item;
  if (store != nullptr) {
    auto key = store->put_blob(*item.raw);
    if (!key) return std::unexpected(key.error());
    item.blob = std::move(*key);
  }
  return next_item_id(mailbox, std::move(item));
}

std::expected<ImportResult, store::StoreError> import_maildir(
    model::Mailbox& mailbox, const std::filesystem::path& dir, model::FolderId folder,
    uint64_t byte_cap, store::Store* store, const store::StoreEnv& env) {
  std::optional<ImportBlobWriter> blobs = blob_writer(store, env);
  ImportBlobWriter* writer = blobs ? &*blobs : nullptr;
  return file_batch(mailbox, read_maildir(dir, folder, byte_cap, writer, env), writer);
}

std::expected<ImportResult, store::StoreError> import_mbox(model::Mailbox& mailbox,
                                                           const std::filesystem::path& path,
                                                           model::FolderId folder,
                                                           uint64_t byte_cap, store::Store* store,
                                                           const store::StoreEnv& env) {
  std::optional<ImportBlobWriter> blobs = blob_writer(store, env);
  ImportBlobWriter* writer = blobs ? &*blobs : nullptr;
  return file_batch(mailbox, read_mbox_file(path, folder, byte_cap, writer, env), writer);
}

}  // namespace qm::mailfiles
