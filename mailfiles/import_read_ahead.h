#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store/file_system.h"
#include "store/store_error.h"

namespace qm::base {
class Executor;
}

namespace qm::mailfiles {

// Reads the files of an import ahead of their turn on a few threads, so that the waits
// for the device overlap, and hands them out in order. At most kReadAheadFiles files, and
// about kReadAheadBytes by their listed sizes, are read ahead of the one taken last.
// Dropping it waits for the reads under way and drops what was read ahead.
class ImportReadAhead {
 public:
  static constexpr size_t kReadAheadFiles = 64;
  static constexpr uint64_t kReadAheadBytes = 64 << 20;

  struct File {
    std::filesystem::path path;
    uint64_t listed_size = 0;  // the size the listing saw, for the bound above
  };
  // What read_capped gives: the bytes, none when the file has vanished, or the error.
  using Read = std::expected<std::optional<std::string>, store::StoreError>;

  // Starts reading; each file with read_capped at `cap`. `fs` must outlive the reader.
  ImportReadAhead(std::vector<File> files, uint64_t cap, store::FileSystem& fs);
  ImportReadAhead(const ImportReadAhead&) = delete;
  ImportReadAhead& operator=(const ImportReadAhead&) = delete;
  ~ImportReadAhead();

  size_t size() const { return files_.size(); }

  // The next file's read, in the order given; waits for it. At most size() calls. An
  // exception of a reading thread is rethrown here.
  Read take();

 private:
  // Starts the reads that the bounds allow; the caller holds the mutex.
  void start_reads();
  void read(size_t index);

  std::vector<File> files_;
  uint64_t cap_;
  store::FileSystem* fs_;
  std::mutex mutex_;
  std::condition_variable ready_;           // for the taker
  std::vector<std::optional<Read>> reads_;  // filled as reads end, emptied as taken
  size_t next_ = 0;                         // the next file to start reading
  size_t taken_ = 0;                        // files handed out
  uint64_t bytes_ahead_ = 0;                // listed sizes of files started, not yet taken
  std::exception_ptr failure_;              // of the first file whose read threw
  size_t failed_index_ = 0;
  // Declared last: its threads stop before the rest goes.
  std::unique_ptr<base::Executor> readers_;
};

}  // namespace qm::mailfiles
