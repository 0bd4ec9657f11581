#include "store/testing/fault_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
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

namespace {

std::optional<struct stat> stat_of(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return st;
}

std::string read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_whole(const std::filesystem::path& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::filesystem::path folder_of(const std::filesystem::path& path) {
  return path.parent_path().lexically_normal();
}

}  // namespace

void FaultFileSystem::track_power_loss(const std::filesystem::path& root) {
  std::lock_guard guard(power_mutex_);
  root_ = root.lexically_normal();
}

bool FaultFileSystem::tracked(const std::filesystem::path& path) const {
  if (!root_) return false;
  const std::filesystem::path normal = path.lexically_normal();
  const auto [end, _] = std::mismatch(root_->begin(), root_->end(), normal.begin(), normal.end());
  return end == root_->end() && normal != *root_;
}

uint64_t FaultFileSystem::identity(ino_t inode) {
  auto [it, added] = identities_.try_emplace(inode, 0);
  if (added) it->second = ++last_identity_;
  return it->second;
}

void FaultFileSystem::new_identity(const std::filesystem::path& path) {
  if (auto st = stat_of(path)) identities_[st->st_ino] = ++last_identity_;
}

FaultFileSystem::Entries FaultFileSystem::entries_of(const std::filesystem::path& folder) {
  Entries entries;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (auto st = stat_of(entry.path())) {
      entries[entry.path().filename().native()] = {identity(st->st_ino), S_ISDIR(st->st_mode)};
    }
  }
  return entries;
}

void FaultFileSystem::keep_folder(const std::filesystem::path& folder) {
  std::lock_guard guard(power_mutex_);
  const std::filesystem::path key = folder.lexically_normal();
  if (key != root_ && !tracked(key)) return;
  if (!flushed_entries_.contains(key)) flushed_entries_[key] = entries_of(key);
}

void FaultFileSystem::keep_file(const std::filesystem::path& path) {
  const auto st = stat_of(path);
  if (!st || !S_ISREG(st->st_mode)) return;
  std::lock_guard guard(power_mutex_);
  if (!tracked(path)) return;
  const uint64_t file = identity(st->st_ino);
  if (!flushed_data_.contains(file)) flushed_data_[file] = read_whole(path);
  names_[file].insert(path.lexically_normal());
}

void FaultFileSystem::flushed(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  std::lock_guard guard(power_mutex_);
  if (!root_) return;
  if (S_ISDIR(st.st_mode)) {
    const std::filesystem::path folder = path_of(fd).lexically_normal();
    if (flushed_entries_.contains(folder)) flushed_entries_[folder] = entries_of(folder);
  } else if (const uint64_t file = identity(st.st_ino); flushed_data_.contains(file)) {
    // Read through the descriptor: the file may have been renamed since it was opened.
    flushed_data_[file] = read_whole("/proc/self/fd/" + std::to_string(fd));
  }
}

void FaultFileSystem::lose_power() {
  std::unique_lock ops(ops_);
  std::lock_guard guard(power_mutex_);
  if (dead_) return;
  dead_ = true;
  if (!root_) return;
  // Every name under which a changed file is still found gets its flushed data back.
  for (const auto& [file, data] : flushed_data_) {
    for (const std::filesystem::path& path : names_[file]) {
      const auto st = stat_of(path);
      if (st && S_ISREG(st->st_mode) && identity(st->st_ino) == file) write_whole(path, data);
    }
  }
  // Then each changed folder gets back its flushed entries, outer folders first.
  std::vector<std::filesystem::path> folders;
  for (const auto& [folder, entries] : flushed_entries_) folders.push_back(folder);
  std::sort(folders.begin(), folders.end(),
            [](const auto& a, const auto& b) { return a.native().size() < b.native().size(); });
  for (const std::filesystem::path& folder : folders) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) continue;
    const Entries& then = flushed_entries_[folder];
    const Entries now = entries_of(folder);
    for (const auto& [name, entry] : now) {
      auto kept = then.find(name);
      if (kept == then.end() || kept->second != entry)
        std::filesystem::remove_all(folder / name, ec);
    }
    for (const auto& [name, entry] : then) {
      auto still = now.find(name);
      if (still != now.end() && still->second == entry) continue;
      if (entry.folder) {
        std::filesystem::create_directory(folder / name, ec);
      } else if (auto data = flushed_data_.find(entry.file); data != flushed_data_.end()) {
        write_whole(folder / name, data->second);
      }
    }
  }
}

bool FaultFileSystem::power_lost() {
  std::lock_guard guard(power_mutex_);
  return dead_;
}

SysResult<int> FaultFileSystem::open(const std::filesystem::path& path, int flags, mode_t mode) {
  if (auto fault = enter(FsOp::Open, path)) return std::unexpected(fault->error);
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  const bool writes = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
  const bool existed = stat_of(path).has_value();
  if (writes && existed) keep_file(path);
  if (writes && !existed) keep_folder(folder_of(path));
  auto fd = FileSystem::open(path, flags, mode);
  if (fd) {
    {
      std::lock_guard guard(mutex_);
      open_paths_[*fd] = path;
    }
    if (writes && !existed) {
      // A new file: nothing of it has reached the device.
      std::lock_guard guard(power_mutex_);
      new_identity(path);
      if (auto st = stat_of(path); st && tracked(path)) {
        const uint64_t file = identity(st->st_ino);
        flushed_data_[file] = std::string();
        names_[file].insert(path.lexically_normal());
      }
    }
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
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  return FileSystem::read(fd, buffer, size);
}

SysResult<size_t> FaultFileSystem::pread(int fd, void* buffer, size_t size, uint64_t offset) {
  if (auto fault = enter(FsOp::Read, path_of(fd))) return std::unexpected(fault->error);
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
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
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  return FileSystem::write(fd, data, size);
}

SysResult<void> FaultFileSystem::fsync(int fd) {
  if (auto fault = enter(FsOp::Fsync, path_of(fd))) return std::unexpected(fault->error);
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  auto synced = FileSystem::fsync(fd);
  if (synced) flushed(fd);
  return synced;
}

SysResult<void> FaultFileSystem::syncfs(int fd) {
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  auto synced = FileSystem::syncfs(fd);
  if (synced) {
    // Everything written so far has reached the device.
    std::lock_guard guard(power_mutex_);
    flushed_data_.clear();
    names_.clear();
    flushed_entries_.clear();
  }
  return synced;
}

SysResult<void> FaultFileSystem::ftruncate(int fd, uint64_t length) {
  if (auto fault = enter(FsOp::Ftruncate, path_of(fd))) {
    return std::unexpected(fault->error);
  }
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  return FileSystem::ftruncate(fd, length);
}

SysResult<struct stat> FaultFileSystem::fstat(int fd) {
  if (auto fault = enter(FsOp::Fstat, path_of(fd))) return std::unexpected(fault->error);
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  return FileSystem::fstat(fd);
}

SysResult<struct stat> FaultFileSystem::lstat(const std::filesystem::path& path) {
  if (auto fault = enter(FsOp::Lstat, path)) return std::unexpected(fault->error);
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  return FileSystem::lstat(path);
}

SysResult<void> FaultFileSystem::rename(const std::filesystem::path& from,
                                        const std::filesystem::path& to) {
  if (auto fault = enter(FsOp::Rename, from)) return std::unexpected(fault->error);
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  keep_folder(folder_of(from));
  keep_folder(folder_of(to));
  keep_file(from);
  keep_file(to);
  auto renamed = FileSystem::rename(from, to);
  if (renamed) keep_file(to);  // its new name
  return renamed;
}

SysResult<void> FaultFileSystem::link(const std::filesystem::path& existing,
                                      const std::filesystem::path& new_path) {
  if (auto fault = enter(FsOp::Link, new_path)) return std::unexpected(fault->error);
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  keep_folder(folder_of(new_path));
  keep_file(existing);
  auto linked = FileSystem::link(existing, new_path);
  if (linked) keep_file(new_path);
  return linked;
}

SysResult<void> FaultFileSystem::unlink(const std::filesystem::path& path) {
  if (auto fault = enter(FsOp::Unlink, path)) return std::unexpected(fault->error);
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  keep_folder(folder_of(path));
  keep_file(path);
  return FileSystem::unlink(path);
}

SysResult<void> FaultFileSystem::mkdir(const std::filesystem::path& path, mode_t mode) {
  if (auto fault = enter(FsOp::Mkdir, path)) return std::unexpected(fault->error);
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  keep_folder(folder_of(path));
  auto made = FileSystem::mkdir(path, mode);
  if (made) {
    std::lock_guard guard(power_mutex_);
    new_identity(path);
  }
  return made;
}

SysResult<void> FaultFileSystem::flock(int fd, int operation) {
  if (auto fault = enter(FsOp::Flock, path_of(fd))) return std::unexpected(fault->error);
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  return FileSystem::flock(fd, operation);
}

SysResult<std::vector<std::string>> FaultFileSystem::list_dir(const std::filesystem::path& folder,
                                                              size_t max_entries) {
  if (auto fault = enter(FsOp::ListDir, folder)) return std::unexpected(fault->error);
  std::shared_lock ops(ops_);
  if (power_lost()) return std::unexpected(EIO);
  return FileSystem::list_dir(folder, max_entries);
}

}  // namespace qm::store
