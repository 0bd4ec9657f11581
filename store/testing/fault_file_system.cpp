#include "store/testing/fault_file_system.h"

#include <algorithm>
#include <utility>

namespace qm::store {

void FaultFileSystem::add_fault(FsFault fault) {
  std::lock_guard guard(mutex_);
  faults_.push_back(std::move(fault));
}

void FaultFileSystem::clear_faults() {
  std::lock_guard guard(mutex_);
  faults_.clear();
}

uint64_t FaultFileSystem::count(FsOp op) const {
  std::lock_guard guard(mutex_);
  return counts_[static_cast<size_t>(op)];
}

void FaultFileSystem::reset_counts() {
  std::lock_guard guard(mutex_);
  counts_.fill(0);
}

std::filesystem::path FaultFileSystem::path_of(int fd) {
  std::lock_guard guard(mutex_);
  auto it = open_paths_.find(fd);
  return it == open_paths_.end() ? std::filesystem::path() : it->second;
}

std::optional<FsFault> FaultFileSystem::enter(FsOp op, const std::filesystem::path& path) {
  if (before) before(op, path);
  std::lock_guard guard(mutex_);
  ++counts_[static_cast<size_t>(op)];
  const std::string name = path.filename().native();
  for (FsFault& fault : faults_) {
    if (fault.op != op || fault.times == 0) continue;
    if (!fault.name_part.empty() && name.find(fault.name_part) == std::string::npos) continue;
    if (fault.skip > 0) {
      --fault.skip;
      continue;
    }
    if (fault.times > 0) --fault.times;
    return fault;
  }
  return std::nullopt;
}

SysResult<int> FaultFileSystem::open(const std::filesystem::path& path, int flags, mode_t mode) {
  if (auto fault = enter(FsOp::Open, path)) return std::unexpected(fault->error);
  auto fd = FileSystem::open(path, flags, mode);
  if (fd) {
    std::lock_guard guard(mutex_);
    open_paths_[*fd] = path;
  }
  return fd;
}

SysResult<void> FaultFileSystem::close(int fd) {
  auto fault = enter(FsOp::Close, path_of(fd));
  {
    std::lock_guard guard(mutex_);
    open_paths_.erase(fd);
  }
  // The descriptor is released even when the close reports a failure.
  auto closed = FileSystem::close(fd);
  if (fault) return std::unexpected(fault->error);
  return closed;
}

SysResult<size_t> FaultFileSystem::read(int fd, void* buffer, size_t size) {
  if (auto fault = enter(FsOp::Read, path_of(fd))) return std::unexpected(fault->error);
  return FileSystem::read(fd, buffer, size);
}

SysResult<size_t> FaultFileSystem::pread(int fd, void* buffer, size_t size, uint64_t offset) {
  if (auto fault = enter(FsOp::Read, path_of(fd))) return std::unexpected(fault->error);
  return FileSystem::pread(fd, buffer, size, offset);
}

SysResult<size_t> FaultFileSystem::write(int fd, const void* data, size_t size) {
  const std::filesystem::path path = path_of(fd);
  if (before_write) before_write(path, std::string_view(static_cast<const char*>(data), size));
  if (auto fault = enter(FsOp::Write, path)) {
    if (fault->write_first > 0) {
      (void)write_all(default_file_system(), fd, data, std::min(size, fault->write_first));
    }
    return std::unexpected(fault->error);
  }
  return FileSystem::write(fd, data, size);
}

SysResult<void> FaultFileSystem::fsync(int fd) {
  if (auto fault = enter(FsOp::Fsync, path_of(fd))) return std::unexpected(fault->error);
  return FileSystem::fsync(fd);
}

SysResult<void> FaultFileSystem::ftruncate(int fd, uint64_t length) {
  if (auto fault = enter(FsOp::Ftruncate, path_of(fd))) {
    return std::unexpected(fault->error);
  }
  return FileSystem::ftruncate(fd, length);
}

SysResult<struct stat> FaultFileSystem::fstat(int fd) {
  if (auto fault = enter(FsOp::Fstat, path_of(fd))) return std::unexpected(fault->error);
  return FileSystem::fstat(fd);
}

SysResult<struct stat> FaultFileSystem::lstat(const std::filesystem::path& path) {
  if (auto fault = enter(FsOp::Lstat, path)) return std::unexpected(fault->error);
  return FileSystem::lstat(path);
}

SysResult<void> FaultFileSystem::rename(const std::filesystem::path& from,
                                        const std::filesystem::path& to) {
  if (auto fault = enter(FsOp::Rename, from)) return std::unexpected(fault->error);
  return FileSystem::rename(from, to);
}

SysResult<void> FaultFileSystem::link(const std::filesystem::path& existing,
                                      const std::filesystem::path& new_path) {
  if (auto fault = enter(FsOp::Link, new_path)) return std::unexpected(fault->error);
  return FileSystem::link(existing, new_path);
}

SysResult<void> FaultFileSystem::unlink(const std::filesystem::path& path) {
  if (auto fault = enter(FsOp::Unlink, path)) return std::unexpected(fault->error);
  return FileSystem::unlink(path);
}

SysResult<void> FaultFileSystem::mkdir(const std::filesystem::path& path, mode_t mode) {
  if (auto fault = enter(FsOp::Mkdir, path)) return std::unexpected(fault->error);
  return FileSystem::mkdir(path, mode);
}

SysResult<void> FaultFileSystem::flock(int fd, int operation) {
  if (auto fault = enter(FsOp::Flock, path_of(fd))) return std::unexpected(fault->error);
  return FileSystem::flock(fd, operation);
}

SysResult<std::vector<std::string>> FaultFileSystem::list_dir(const std::filesystem::path& folder,
                                                              size_t max_entries) {
  if (auto fault = enter(FsOp::ListDir, folder)) return std::unexpected(fault->error);
  return FileSystem::list_dir(folder, max_entries);
}

}  // namespace qm::store
