#pragma once

#include <expected>
#include <filesystem>

#include "mailfiles/import_message.h"
#include "model/mail_item.h"
#include "store/store_env.h"
#include "store/store_error.h"

namespace qm::mailfiles {

// One .eml file (at most kMaxImportMessageBytes) as a mail item filed in `folder`, id 0.
// A message that names no time of its own gets the file's modification time, else the
// current time. A missing file is an Io not-found error naming the path; a larger file
// is Corrupt. `parse_error` tells a message made from its header scan.
std::expected<ImportedMessage, store::StoreError> import_eml_file(const std::filesystem::path& path,
                                                                  model::FolderId folder,
                                                                  const store::StoreEnv& env = {});

}  // namespace qm::mailfiles
