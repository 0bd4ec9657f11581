#pragma once

#include <expected>
#include <filesystem>

#include "model/mailbox.h"
#include "store/file_system.h"
#include "store/store_error.h"

namespace qm::store {

// Whether any mail item of the data set holds its raw message in memory.
bool has_raw_messages(const model::Mailbox& mailbox);

// Moves the raw message of every mail item that holds one into the blob folder, in
// ascending id order: the item then names the blob's key and holds no raw bytes. Meant
// for a copy of the data set; on the first failure it stops and returns it, and the
// copy is to be dropped.
std::expected<void, StoreError> put_batch_blobs(const std::filesystem::path& profile,
                                                model::Mailbox& mailbox,
                                                FileSystem& fs = default_file_system());

}  // namespace qm::store
