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
class FaultFileSystem : public FileSystem {
 public:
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
  // Counts the call, runs the hook and returns the fault that applies, if any.
  std::optional<FsFault> enter(FsOp op, const std::filesystem::path& path);
  std::filesystem::path path_of(int fd);

  mutable std::mutex mutex_;
  std::vector<FsFault> faults_;
  std::array<uint64_t, kFsOpCount> counts_{};
  std::map<int, std::filesystem::path> open_paths_;
};

}  // namespace qm::store
