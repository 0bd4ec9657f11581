#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace qm::store {

// The outcome of one file-system call: a value, or the errno value of its failure.
template <class T>
using SysResult = std::expected<T, int>;

// Every file-system call the store makes goes through one of these, so that tests can
// make chosen calls fail, or stop the process at a chosen call, without touching the
// store's code. The default forwards to POSIX; a call interrupted by a signal is retried
// there, and `write` and `read` may do less than asked, as POSIX allows.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual SysResult<int> open(const std::filesystem::path& path, int flags, mode_t mode);
  virtual SysResult<void> close(int fd);
  virtual SysResult<size_t> read(int fd, void* buffer, size_t size);
  // Reads at `offset` without moving the file position.
  virtual SysResult<size_t> pread(int fd, void* buffer, size_t size, uint64_t offset);
  virtual SysResult<size_t> write(int fd, const void* data, size_t size);
  virtual SysResult<void> fsync(int fd);
  // Flushes every file of the file system that holds `fd` to the device at once.
  virtual SysResult<void> syncfs(int fd);
  virtual SysResult<void> ftruncate(int fd, uint64_t length);
  virtual SysResult<struct stat> fstat(int fd);
  // Metadata of the path itself (a symbolic link is not followed).
  virtual SysResult<struct stat> lstat(const std::filesystem::path& path);
  virtual SysResult<void> rename(const std::filesystem::path& from,
                                 const std::filesystem::path& to);
  virtual SysResult<void> link(const std::filesystem::path& existing,
                               const std::filesystem::path& new_path);
  virtual SysResult<void> unlink(const std::filesystem::path& path);
  virtual SysResult<void> mkdir(const std::filesystem::path& path, mode_t mode);
  virtual SysResult<void> flock(int fd, int operation);
  // The names of up to `max_entries` entries of the folder, without "." and "..", in the
  // order the listing yields them. An entry that cannot be read is left out.
  virtual SysResult<std::vector<std::string>> list_dir(const std::filesystem::path& folder,
                                                       size_t max_entries);
};

// The process-wide POSIX file system.
FileSystem& default_file_system();

// An open file descriptor that is closed (through its file system) when dropped.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(FileSystem& fs, int fd) : fs_(&fs), fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { reset(); }

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  FileSystem& fs() const { return *fs_; }
  // Closes now and reports the close's failure (a dropped handle ignores it).
  SysResult<void> close();

 private:
  void reset();

  FileSystem* fs_ = nullptr;
  int fd_ = -1;
};

// Opens `path`; the handle closes it when dropped.
SysResult<FileHandle> open_file(FileSystem& fs, const std::filesystem::path& path, int flags,
                                mode_t mode = 0666);

// Writes all of `size` bytes, calling write again after a short write.
SysResult<void> write_all(FileSystem& fs, int fd, const void* data, size_t size);

// Reads until end of file or until `limit` bytes are read, appending to `out`.
// `size_hint` (the expected length) sizes the first allocation.
SysResult<void> read_up_to(FileSystem& fs, int fd, uint64_t limit, uint64_t size_hint,
                           std::string& out);

}  // namespace qm::store
