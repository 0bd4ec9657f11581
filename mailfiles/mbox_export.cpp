#include "mailfiles/mbox_export.h"

#include <fcntl.h>

#include <algorithm>

#include "base/log.h"
#include "mailfiles/mbox_writer.h"
#include "mailfiles/rebuild_message.h"
#include "store/diagnostics.h"
#include "store/durable_file.h"

namespace qm::mailfiles {
namespace {

// Written bytes are handed to the device in steps of this many, while the export goes on,
// so that the flush at the end finds little left to write.
constexpr uint64_t kWritebackStep = 8 << 20;

std::string_view separator_address(const model::MailItem& item) {
  if (item.from) return item.from->addr;
  if (item.sender) return item.sender->addr;
  return {};
}

int64_t separator_time(const model::MailItem& item) {
  if (item.received.unix != 0) return item.received.unix;
  if (item.sent) return item.sent->unix;
  return 0;
}

}  // namespace

bool ExportResult::replaced_damaged() const {
  return std::any_of(rebuilt.begin(), rebuilt.end(),
                     [](const RebuiltExport& r) { return r.blob_error.has_value(); });
}

std::expected<ExportResult, store::StoreError> export_mbox(
    const std::filesystem::path& target, std::span<const model::MailItem* const> items,
    const BlobReader& read_blob, store::FileSystem& fs) {
  auto writer = store::AtomicFileWriter::create(target, fs);
  if (!writer) return std::unexpected(writer.error());
  ExportResult result;
  std::string out;
  uint64_t written_back = 0;
  for (const model::MailItem* item : items) {
    std::string held;  // the blob read or the message rebuilt
    std::optional<std::string_view> bytes;
    if (item->raw) {
      bytes = *item->raw;
    } else if (item->blob && read_blob) {
      if (auto read = read_blob(*item->blob)) {
        held = std::move(*read);
        bytes = held;
      } else {
        const std::string why = store::fmt_store_error(read.error());
        base::log_warn(store::kStoreTarget,
                       "export: source of item ItemId({}) unavailable ({}); rebuilding from fields",
                       item->id, why);
        result.rebuilt.push_back({item->id, why});
      }
    } else {
      result.rebuilt.push_back({item->id, std::nullopt});
    }
    if (!bytes) {
      held = rebuild_message(*item, RebuildFor::Keeping);
      bytes = held;
    }
    out.clear();
    write_mbox_message(out, separator_address(*item), separator_time(*item), *bytes);
    if (auto written = writer->write(out); !written) return std::unexpected(written.error());
    ++result.messages;
    if (writer->size() - written_back >= kWritebackStep) {
      // A hint only: its failure changes nothing.
      (void)::sync_file_range(writer->fd(), static_cast<off64_t>(written_back),
                              static_cast<off64_t>(writer->size() - written_back),
                              SYNC_FILE_RANGE_WRITE);
      written_back = writer->size();
    }
  }
  if (auto committed = writer->commit(); !committed) return std::unexpected(committed.error());
  return result;
}

std::expected<ExportResult, store::StoreError> export_mbox(
    const std::filesystem::path& target, std::span<const model::MailItem* const> items,
    const store::Store* store, store::FileSystem& fs) {
  BlobReader reader;
  if (store != nullptr) reader = [store](std::string_view key) { return store->read_blob(key); };
  return export_mbox(target, items, reader, fs);
}

}  // namespace qm::mailfiles
