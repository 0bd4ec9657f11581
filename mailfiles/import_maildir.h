#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/date_time.h"
#include "mailfiles/import_blobs.h"
#include "mailfiles/import_report.h"
#include "mailfiles/message_flags.h"
#include "model/ids.h"
#include "store/store_env.h"
#include "store/store_error.h"

namespace qm::mailfiles {

inline constexpr size_t kMaxMaildirEntries = 1000000;  // of `new`, and again of `cur`
inline constexpr size_t kMaxMaildirFlagChars = 64;

// The flags after the last ":2," (else "!2,") of a Maildir file name: D draft,
// F flagged, P passed, R replied, S seen, T trashed; only the first 64 characters count.
MessageFlags maildir_flags(std::string_view name);

// The delivery time that starts a Maildir file name: 1 to 12 digits before the first
// ".", 1 to 9999-12-31 in Unix seconds, offset 0.
std::optional<base::DateTime> maildir_delivery_time(std::string_view name);

// Reads the messages of a Maildir's `new` and `cur` folders, oldest first, as items of
// `folder` with their flags (those in `new` unread and unflagged). Trashed, unreadable
// and too large files are left out and noted; reading stops before the file that would
// take the total past `byte_cap`, and the notes say so. With `blobs`, each message goes
// to the blob folder as it is read and its item keeps only the key. Fails when the
// folder is no Maildir or cannot be listed, or a blob cannot be written.
std::expected<ImportBatch, store::StoreError> read_maildir(const std::filesystem::path& dir,
                                                           model::FolderId folder,
                                                           uint64_t byte_cap,
                                                           ImportBlobWriter* blobs = nullptr,
                                                           const store::StoreEnv& env = {});

}  // namespace qm::mailfiles
