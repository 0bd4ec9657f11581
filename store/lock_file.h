#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/file_system.h"
#include "store/store_env.h"
#include "store/store_error.h"

namespace qm::store {

// The contents of one lock file. A lock written here always has all three; a file found
// on disk may lack any of them.
struct LockInfo {
  std::optional<uint32_t> pid;
  std::optional<int64_t> time;       // Unix seconds of creation or last refresh
  std::optional<std::string> token;  // 1 to 128 bytes, unique to one acquisition

  friend bool operator==(const LockInfo&, const LockInfo&) = default;
};

// The claim of one store on its profile folder, held from acquire_lock until dropped.
//
// Two locks guard the folder. The file `lock` names the holder (process id, time, token)
// and is what other programs see. Beside it the holder keeps a kernel lock (flock) on
// the folder itself for its whole life; the kernel drops it when the process dies. A
// lock file whose holder still has the kernel lock is never taken over, however long
// the holder has been idle. When the kernel lock is free, a lock file that names a
// process which no longer runs, or that names none because its writer died writing it,
// is taken over at once (its holder crashed); otherwise the lock file's own staleness
// rules decide.
class StoreLock {
 public:
  StoreLock(StoreLock&& other) noexcept;
  StoreLock& operator=(StoreLock&& other) noexcept;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  ~StoreLock();

  const LockInfo& info() const { return info_; }
  const std::filesystem::path& path() const { return path_; }
  int64_t last_refresh() const { return last_refresh_; }
  bool held() const { return held_; }

 private:
  friend std::expected<StoreLock, StoreError> acquire_lock(const std::filesystem::path&, StoreEnv);
  friend void refresh_lock(StoreLock&);
  friend void release_lock(StoreLock&);

  StoreLock(StoreEnv env, LockInfo info, std::filesystem::path path, int64_t now,
            FileHandle kernel_lock);

  StoreEnv env_;
  LockInfo info_;
  std::filesystem::path path_;
  int64_t last_refresh_ = 0;
  FileHandle kernel_lock_;  // the profile folder, flocked; closed on release
  bool held_ = false;
};

// Claims the profile folder: takes the kernel lock on the folder, then creates `lock`
// exclusively, taking over a stale lock file. Locked when another holder keeps the folder
// (in this process or another), naming its process when its lock file does; Io for
// file-system failures, after which no lock file of ours is left behind.
std::expected<StoreLock, StoreError> acquire_lock(const std::filesystem::path& folder,
                                                  StoreEnv env = {});

// Moves the lock file's time forward when at least 600 seconds have passed since the last
// try. Never fails: trouble is logged. A lock file that is no longer ours is left alone.
void refresh_lock(StoreLock& lock);

// Deletes the lock file if it is still ours and lets go of the kernel lock. Dropping a
// held StoreLock does this; calling it twice does nothing more.
void release_lock(StoreLock& lock);

// Whether a lock file with this content, file age (whole seconds, none when unknown) and
// the current time may be taken over. Does not look at the kernel lock.
bool lock_is_stale(const LockInfo& info, std::optional<int64_t> age, int64_t now);

// Reads the lines of a lock file's text; never fails.
LockInfo parse_lock_text(std::string_view text);

// "quillmere-lock 1\npid <pid>\ntime <time>\ntoken <token>\n".
std::string format_lock_text(const LockInfo& info);

// The first 4096 bytes of the file, with bytes that are not UTF-8 replaced by U+FFFD, or
// the errno value of the failure.
SysResult<std::string> read_lock_text(const std::filesystem::path& path,
                                      FileSystem& fs = default_file_system());

}  // namespace qm::store
