#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>

#include "mailfiles/import_blobs.h"
#include "mailfiles/import_report.h"
#include "mailfiles/mbox_reader.h"
#include "model/ids.h"
#include "model/mail_item.h"
#include "store/store_env.h"
#include "store/store_error.h"

namespace qm::mailfiles {

// Marks the item read when a Status header holds "R", and applies an X-Status header's
// flags: F flagged, A replied, T draft (letters compared case-sensitively).
void apply_mbox_status(std::string_view bytes, model::MailItem& item);

// Reads the messages of an mbox file as items of `folder`: each with the date of its
// separator line as its received time when it has one, and its status headers applied.
// Messages over kMaxImportMessageBytes are left out and noted; reading stops before the
// message that would take the total past `byte_cap`, or after kMaxMboxMessages, and the
// notes say so. With `blobs`, each message goes to the blob folder as it is read and its
// item keeps only the key. A file that cannot be opened or read, or a blob that cannot be
// written, fails the whole import.
std::expected<ImportBatch, store::StoreError> read_mbox(MboxReader& reader, model::FolderId folder,
                                                        uint64_t byte_cap,
                                                        ImportBlobWriter* blobs = nullptr,
                                                        const store::StoreEnv& env = {});
std::expected<ImportBatch, store::StoreError> read_mbox_file(const std::filesystem::path& path,
                                                             model::FolderId folder,
                                                             uint64_t byte_cap,
                                                             ImportBlobWriter* blobs = nullptr,
                                                             const store::StoreEnv& env = {});

}  // namespace qm::mailfiles
