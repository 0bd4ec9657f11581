#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_system.h"

namespace qm::store {

// The calls of FileSystem, for counting and for choosing which to fail.
enum class FsOp {
  Open,
  Close,
  Read,  // read and pread
  Write,
  Fsync,
  Ftruncate,
  Fstat,
  Lstat,
  Rename,
  Link,
  Unlink,
  Mkdir,
  Flock,
  ListDir,
};
inline constexpr size_t kFsOpCount = static_cast<size_t>(FsOp::ListDir) + 1;

// A failure to inject: calls of `op` whose path's file name contains `name_part` (any
// path when empty; for calls on a descriptor, the path it was opened with) fail with
// `error` after `skip` matching calls have passed, `times` times (-1: for ever).
// For Write, `write_first` > 0 writes that many bytes for real before failing, as a
// device that fills up in the middle of a write does.
struct FsFault {
  FsOp op = FsOp::Write;
  std::string name_part = {};
  int error = 5;  // EIO
  int skip = 0;
  int times = 1;
  size_t write_first = 0;
};

// The POSIX file system with counted calls, injected failures and a hook that runs
// before every call (tests use it to race another writer or to kill the process at a
// chosen point). Safe to use from several threads.
//
// In power-loss mode it also remembers what has reached the device: a file's data once
// the file is flushed, a folder's entries once the folder is flushed, everything at a
// file-system flush. `lose_power` then puts the real files back as a machine that lost
// power at that moment may find them: data and folder entries not yet flushed are gone.
// Only changes made through this file system are known to it.
class FaultFileSystem : public FileSystem {
 public:
  // Starts power-loss mode for the files and folders inside `root` (which itself stays):
  // from now on, what is on disk there counts as flushed until changed.
  void track_power_loss(const std::filesystem::path& root);
  // Drops every data write and folder entry not yet flushed, on the real files. Every
  // later call fails with EIO, as the process is meant to end at once.
  void lose_power();

  // Runs before each call with its operation and path; it may do file work itself
  // through the default file system.
  std::function<void(FsOp, const std::filesystem::path&)> before;
  // Runs before each write, ahead of `before`, with the bytes about to be written.
  std::function<void(const std::filesystem::path&, std::string_view)> before_write;

  void add_fault(FsFault fault);
  void clear_faults();
  // Calls made of `op` since the last reset.
  uint64_t count(FsOp op) const;
  void reset_counts();

  SysResult<int> open(const std::filesystem::path& path, int flags, mode_t mode) override;
  SysResult<void> close(int fd) override;
  SysResult<size_t> read(int fd, void* buffer, size_t size) override;
  SysResult<size_t> pread(int fd, void* buffer, size_t size, uint64_t offset) override;
  SysResult<size_t> write(int fd, const void* data, size_t size) override;
  SysResult<void> fsync(int fd) override;
  SysResult<void> syncfs(int fd) override;
  SysResult<void> ftruncate(int fd, uint64_t length) override;
  SysResult<struct stat> fstat(int fd) override;
  SysResult<struct stat> lstat(const std::filesystem::path& path) override;
  SysResult<void> rename(const std::filesystem::path& from,
                         const std::filesystem::path& to) override;
  SysResult<void> link(const std::filesystem::path& existing,
                       const std::filesystem::path& new_path) override;
  SysResult<void> unlink(const std::filesystem::path& path) override;
  SysResult<void> mkdir(const std::filesystem::path& path, mode_t mode) override;
  SysResult<void> flock(int fd, int operation) override;
  SysResult<std::vector<std::string>> list_dir(const std::filesystem::path& folder,
                                               size_t max_entries) override;

 private:
  // A folder entry as the device holds it. Files are told apart by an identity of their
  // own, as the file system may give a deleted file's inode number to a new one.
  struct Entry {
    uint64_t file = 0;
    bool folder = false;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  using Entries = std::map<std::string, Entry>;

  // Counts the call, runs the hook and returns the fault that applies, if any.
  std::optional<FsFault> enter(FsOp op, const std::filesystem::path& path);
  std::filesystem::path path_of(int fd);

  // Power-loss bookkeeping, called with `ops_` held shared. Each remembers the flushed
  // state of a file or folder before its first unflushed change.
  void keep_folder(const std::filesystem::path& folder);
  void keep_file(const std::filesystem::path& path);
  void flushed(int fd);
  bool power_lost();
  // Whether power-loss mode covers the path; the caller holds power_mutex_.
  bool tracked(const std::filesystem::path& path) const;
  // The caller holds power_mutex_ for these.
  Entries entries_of(const std::filesystem::path& folder);
  uint64_t identity(ino_t inode);
  void new_identity(const std::filesystem::path& path);

  mutable std::mutex mutex_;
  std::vector<FsFault> faults_;
  std::array<uint64_t, kFsOpCount> counts_{};
  std::map<int, std::filesystem::path> open_paths_;

  // Every call holds it shared; lose_power holds it alone.
  std::shared_mutex ops_;
  std::mutex power_mutex_;                     // guards the members below
  std::optional<std::filesystem::path> root_;  // set in power-loss mode
  bool dead_ = false;
  std::map<ino_t, uint64_t> identities_;
  uint64_t last_identity_ = 0;
  std::map<uint64_t, std::string> flushed_data_;  // of files changed since their last flush
  std::map<uint64_t, std::set<std::filesystem::path>> names_;  // where those were seen
  std::map<std::filesystem::path, Entries> flushed_entries_;   // of folders changed since
};

}  // namespace qm::store
