#pragma once

#include <atomic>
#include <expected>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "model/mail_item.h"
#include "store/file_system.h"
#include "store/store_error.h"

namespace qm::mailfiles {

// Stores the raw messages of a large import in the blob folder without the two device
// flushes per message that a blob written alone costs.
//
// Each new message goes to a temporary file in its blob's sub-folder as it is read, so
// only its key stays in memory. `finish` flushes the file system once, then renames the
// files to their blob names and flushes the folders: as with every blob, a name shows only
// a complete, flushed message. Messages already stored are found and checked as `put_blob` does.
// Dropping an unfinished writer deletes its temporary files; blobs it already renamed stay (no
// record names them until the import is committed).
//
// `add` may be called from several threads at once; `finish` only after every `add` has
// returned.
class ImportBlobWriter {
 public:
  explicit ImportBlobWriter(std::filesystem::path profile,
                            store::FileSystem& fs = store::default_file_system());
  ImportBlobWriter(const ImportBlobWriter&) = delete;
  ImportBlobWriter& operator=(const ImportBlobWriter&) = delete;
  ~ImportBlobWriter();

  // Moves the item's raw bytes toward the blob folder: sets `blob` to their key and drops
  // `raw`. An item without raw bytes is left as it is.
  std::expected<void, store::StoreError> add(model::MailItem& item);

  // Makes every blob added so far visible and durable under its name.
  std::expected<void, store::StoreError> finish();

 private:
  struct Pending {
    std::filesystem::path temp;
    std::filesystem::path target;
  };
  std::expected<void, store::StoreError> write_temp(const std::filesystem::path& target,
                                                    std::string_view bytes);
  void discard();
  // Deletes the temporary files and forgets them; the caller holds the mutex.
  void drop_pending();

  std::filesystem::path profile_;
  store::FileSystem* fs_;
  std::atomic<uint64_t> counter_{0};
  std::mutex mutex_;  // guards the three collections below
  std::vector<Pending> pending_;
  std::set<std::string> pending_keys_;
  std::set<std::filesystem::path> folders_;  // sub-folders made or checked, to flush
};

}  // namespace qm::mailfiles
