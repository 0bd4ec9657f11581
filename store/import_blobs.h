#pragma once

#include <expected>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "model/mail_item.h"
#include "store/file_system.h"
#include "store/store_error.h"

namespace qm::store {

// Stores the raw messages of a large import in the blob folder with one wait for the
// device per batch instead of one per message, which a store commit would spend.
//
// Each new message goes to a temporary file in its blob's sub-folder as it is read, so
// only its key stays in memory. `finish` flushes all of them (in parallel), renames them
// to their blob names and flushes the folders: as with every blob, a name shows only a
// complete, flushed message. Messages already stored are found and checked as `put_blob`
// does. Dropping an unfinished writer deletes its temporary files; blobs it already
// renamed stay (no record names them until the import is committed).
class ImportBlobWriter {
 public:
  explicit ImportBlobWriter(std::filesystem::path profile, FileSystem& fs = default_file_system());
  ImportBlobWriter(const ImportBlobWriter&) = delete;
  ImportBlobWriter& operator=(const ImportBlobWriter&) = delete;
  ~ImportBlobWriter();

  // Moves the item's raw bytes toward the blob folder: sets `blob` to their key and drops
  // `raw`. An item without raw bytes is left as it is.
  std::expected<void, StoreError> add(model::MailItem& item);

  // Makes every blob added so far durable under its name.
  std::expected<void, StoreError> finish();

 private:
  struct Pending {
    std::filesystem::path temp;
    std::filesystem::path target;
  };
  std::expected<void, StoreError> write_temp(const std::filesystem::path& target,
                                             std::string_view bytes);
  void discard();

  std::filesystem::path profile_;
  FileSystem* fs_;
  std::vector<Pending> pending_;
  std::set<std::string> pending_keys_;
  std::set<std::filesystem::path> folders_;  // sub-folders made or checked, to flush
  uint64_t counter_ = 0;
};

}  // namespace qm::store
