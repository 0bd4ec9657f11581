#include "store/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace qm::store {

namespace {

SysResult<void> check(int rc) {
  if (rc == 0) return {};
  return std::unexpected(errno);
}

// Runs a call again while it is interrupted by a signal.
template <class Call>
auto retry_eintr(Call call) {
  for (;;) {
    auto rc = call();
    if (rc != -1 || errno != EINTR) return rc;
  }
}

}  // namespace

SysResult<int> FileSystem::open(const std::filesystem::path& path, int flags, mode_t mode) {
  const int fd = retry_eintr([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
  if (fd < 0) return std::unexpected(errno);
  return fd;
}

SysResult<void> FileSystem::close(int fd) {
  // A close interrupted by a signal has still released the descriptor on Linux, so it is
  // not retried.
  if (::close(fd) == 0 || errno == EINTR) return {};
  return std::unexpected(errno);
}

SysResult<size_t> FileSystem::read(int fd, void* buffer, size_t size) {
  const ssize_t n = retry_eintr([&] { return ::read(fd, buffer, size); });
  if (n < 0) return std::unexpected(errno);
  return static_cast<size_t>(n);
}

SysResult<size_t> FileSystem::pread(int fd, void* buffer, size_t size, uint64_t offset) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return std::unexpected(EINVAL);
  const ssize_t n =
      retry_eintr([&] { return ::pread(fd, buffer, size, static_cast<off_t>(offset)); });
  if (n < 0) return std::unexpected(errno);
  return static_cast<size_t>(n);
}

SysResult<size_t> FileSystem::write(int fd, const void* data, size_t size) {
  const ssize_t n = retry_eintr([&] { return ::write(fd, data, size); });
  if (n < 0) return std::unexpected(errno);
  return static_cast<size_t>(n);
}

SysResult<void> FileSystem::fsync(int fd) { return check(retry_eintr([&] { return ::fsync(fd); })); }

SysResult<void> FileSystem::syncfs(int fd) { return check(retry_eintr([&] { return ::syncfs(fd); })); }

SysResult<void> FileSystem::ftruncate(int fd, uint64_t length) {
  if (length > static_cast<uint64_t>(INT64_MAX)) return std::unexpected(EFBIG);
  return check(retry_eintr([&] { return ::ftruncate(fd, static_cast<off_t>(length)); }));
}

SysResult<struct stat> FileSystem::fstat(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(errno);
  return st;
}

SysResult<struct stat> FileSystem::lstat(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::unexpected(errno);
  return st;
}

SysResult<void> FileSystem::rename(const std::filesystem::path& from,
                                   const std::filesystem::path& to) {
  return check(::rename(from.c_str(), to.c_str()));
}

SysResult<void> FileSystem::link(const std::filesystem::path& existing,
                                 const std::filesystem::path& new_path) {
  return check(::link(existing.c_str(), new_path.c_str()));
}

SysResult<void> FileSystem::unlink(const std::filesystem::path& path) {
  return check(::unlink(path.c_str()));
}

SysResult<void> FileSystem::mkdir(const std::filesystem::path& path, mode_t mode) {
  return check(::mkdir(path.c_str(), mode));
}

SysResult<void> FileSystem::flock(int fd, int operation) {
  return check(retry_eintr([&] { return ::flock(fd, operation); }));
}

SysResult<std::vector<std::string>> FileSystem::list_dir(const std::filesystem::path& folder,
                                                         size_t max_entries) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::unexpected(errno);
  std::vector<std::string> names;
  while (names.size() < max_entries) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;  // the end, or an entry that cannot be read
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
}

FileSystem& default_file_system() {
  static FileSystem fs;
  return fs;
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    reset();
    fs_ = other.fs_;
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SysResult<void> FileHandle::close() {
  if (fd_ < 0) return {};
  return fs_->close(std::exchange(fd_, -1));
}

void FileHandle::reset() {
  if (fd_ >= 0) (void)fs_->close(std::exchange(fd_, -1));
}

SysResult<FileHandle> open_file(FileSystem& fs, const std::filesystem::path& path, int flags,
                                mode_t mode) {
  auto fd = fs.open(path, flags, mode);
  if (!fd) return std::unexpected(fd.error());
  return FileHandle(fs, *fd);
}

SysResult<void> write_all(FileSystem& fs, int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    auto n = fs.write(fd, p, size);
    if (!n) return std::unexpected(n.error());
    if (*n == 0) return std::unexpected(EIO);  // no progress on a regular file
    p += *n;
    size -= *n;
  }
  return {};
}

SysResult<void> read_up_to(FileSystem& fs, int fd, uint64_t limit, uint64_t size_hint,
                           std::string& out) {
  // Reads straight into the string's own buffer, which is neither zero-filled first nor
  // grown while the file is no longer than the hint.
  const size_t start = out.size();
  uint64_t total = 0;
  int error = 0;
  bool at_end = false;
  while (!at_end && error == 0 && total < limit) {
    const uint64_t grow = std::max<uint64_t>({size_hint, total, 65536});
    const size_t room = static_cast<size_t>(std::min(grow, limit - total));
    size_hint = 0;
    out.resize_and_overwrite(start + total + room, [&](char* data, size_t) {
      size_t got = 0;
      while (got < room) {
        auto n = fs.read(fd, data + start + total + got, room - got);
        if (!n) {
          error = n.error();
          break;
        }
        if (*n == 0) {
          at_end = true;
          break;
        }
        got += *n;
      }
      total += got;
      return start + total;
    });
  }
  if (error != 0) return std::unexpected(error);
  return {};
}

}  // namespace qm::store
