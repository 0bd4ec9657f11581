#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/ids.h"
#include "model/mail_item.h"
#include "store/file_system.h"
#include "store/store.h"
#include "store/store_error.h"

namespace qm::mailfiles {

// A message written from its item's fields rather than from its stored text.
struct RebuiltExport {
  model::ItemId id = 0;
  // Why the stored text could not be used: the blob's read error. None when the item
  // had no stored text at all (nothing was lost).
  std::optional<std::string> blob_error;

  friend bool operator==(const RebuiltExport&, const RebuiltExport&) = default;
};

struct ExportResult {
  uint64_t messages = 0;
  std::vector<RebuiltExport> rebuilt;

  // Whether some message's stored text was damaged or missing, so that its exported
  // copy lacks what only the original held (attachments, the exact headers).
  bool replaced_damaged() const;
};

// Reads the stored text under a blob key (a store's read_blob).
using BlobReader =
    std::function<std::expected<std::string, store::StoreError>(std::string_view key)>;

// Writes the items, in order, into one mbox file that replaces `target` whole or not at
// all. Each message is the item's raw text, else its blob (when `read_blob` is given),
// else a message rebuilt from its fields (with Bcc: the file stays with the user); a blob
// that cannot be read is rebuilt with a warning and noted in the result. Only file-system
// failures fail the export (Io), and then the target is untouched.
std::expected<ExportResult, store::StoreError> export_mbox(
    const std::filesystem::path& target, std::span<const model::MailItem* const> items,
    const BlobReader& read_blob, store::FileSystem& fs = store::default_file_system());

// The same, with blobs read from the store when one is open (null for a profile kept in
// memory).
std::expected<ExportResult, store::StoreError> export_mbox(
    const std::filesystem::path& target, std::span<const model::MailItem* const> items,
    const store::Store* store, store::FileSystem& fs = store::default_file_system());

}  // namespace qm::mailfiles
