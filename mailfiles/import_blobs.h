#pragma once

#include <atomic>
#include <condition_variable>
#include <expected>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "model/mail_item.h"
#include "store/blob_folder.h"
#include "store/file_system.h"
#include "store/store_error.h"

namespace qm::mailfiles {

// Stores the raw messages of a large import in the blob folder without the two device
// flushes per message that a blob written alone costs.
//
// Each new message goes to a temporary file in its blob's sub-folder as it is read, so
// only its key stays in memory. `finish` flushes the file system once, then renames the
// files to their blob names and flushes the folders: as with every blob, a name shows only
// a complete, flushed message. Messages already stored are found and checked as `put_blob`
// does, and so are messages of this import that share a key: their bytes are compared, and
// a true collision moves on to the next probe. Dropping an unfinished writer deletes its
// temporary files; blobs it already renamed stay (no record names them until the import
// is committed).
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
  // A new blob of this import, by key text.
  struct Pending {
    std::filesystem::path temp;
    std::filesystem::path target;
    bool written = false;                    // the temporary file holds all its bytes
    std::optional<store::StoreError> error;  // writing it failed
  };
  enum class Found { Same, Collision, Free, Claimed };

  // What this import holds or is writing under `key`: the same bytes, a collision, or
  // nothing (Free). Waits for a file that another thread is still writing.
  std::expected<Found, store::StoreError> check_pending(const std::string& key,
                                                        std::string_view bytes);
  // Claims `key` for these bytes and writes them to a temporary file; Claimed when another
  // thread claimed it first.
  std::expected<Found, store::StoreError> claim(const std::string& key,
                                                const std::filesystem::path& target,
                                                std::string_view bytes);
  std::expected<void, store::StoreError> write_temp(const std::filesystem::path& temp,
                                                    std::string_view bytes);
  std::expected<void, store::StoreError> ensure_folder(const std::filesystem::path& folder);
  void discard();
  // Deletes the temporary files and forgets them; the caller holds the mutex.
  void drop_pending();

  std::filesystem::path profile_;
  store::FileSystem* fs_;
  std::atomic<uint64_t> counter_{0};
  std::mutex mutex_;  // guards the two collections below
  std::condition_variable written_;
  std::map<std::string, Pending> pending_;
  std::set<std::filesystem::path> folders_;  // sub-folders made or checked, to flush
};

}  // namespace qm::mailfiles
