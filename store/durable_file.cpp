#include "store/durable_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/utf8.h"

namespace qm::store {

namespace {

constexpr size_t kWriteBufferSize = 8192;

std::filesystem::path folder_of(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// 16 hex digits from the system's random source, so that a temporary name cannot be
// guessed in advance.
std::string random_suffix() {
  uint64_t value = 0;
  size_t got = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  while (got < sizeof value) {
    const ssize_t n = ::getrandom(bytes + got, sizeof value - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // getrandom cannot fail on Linux 3.17+ except by interruption; a name that
      // still differs per call is enough, since creation is exclusive anyway.
      static uint64_t counter = 0;
      value ^= ++counter * 0x9e3779b97f4a7c15ULL;
      break;
    }
    got += static_cast<size_t>(n);
  }
  return fmt::format("{:016x}", value);
}

}  // namespace

std::string temp_name_prefix(const std::filesystem::path& target) {
  std::string name = target.filename().native();
  if (name.empty() || !base::is_valid_utf8(name)) name = "file";
  return "." + name + ".tmp-";
}

AtomicFileWriter::AtomicFileWriter(FileSystem& fs, FileHandle file, std::filesystem::path target,
                                   std::filesystem::path temp)
    : fs_(&fs), file_(std::move(file)), target_(std::move(target)), temp_(std::move(temp)) {
  buffer_.reserve(kWriteBufferSize);
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : fs_(other.fs_),
      file_(std::move(other.file_)),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      buffer_(std::move(other.buffer_)),
      size_(other.size_),
      done_(std::exchange(other.done_, true)),
      replaced_(other.replaced_) {}

AtomicFileWriter::~AtomicFileWriter() {
  abandon();
}

std::expected<AtomicFileWriter, StoreError> AtomicFileWriter::create(
    const std::filesystem::path& target, FileSystem& fs, mode_t mode) {
  const std::filesystem::path folder = folder_of(target);
  const std::string prefix = fmt::format("{}{}-", temp_name_prefix(target), ::getpid());
  // A clash with an existing name is as unlikely as guessing the suffix; a few tries
  // cover it without ever reusing a file that someone else made.
  int last_error = EEXIST;
  std::filesystem::path temp;
  for (int attempt = 0; attempt < 4; ++attempt) {
    temp = folder / (prefix + random_suffix());
    auto file = open_file(fs, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (file) return AtomicFileWriter(fs, std::move(*file), target, std::move(temp));
    last_error = file.error();
    if (last_error != EEXIST) break;
  }
  return std::unexpected(store_os_error(last_error, "creating", temp));
}

std::expected<void, StoreError> AtomicFileWriter::drain() {
  if (buffer_.empty()) return {};
  auto written = write_all(*fs_, file_.fd(), buffer_.data(), buffer_.size());
  buffer_.clear();
  if (!written) return std::unexpected(store_os_error(written.error(), "writing", temp_));
  return {};
}

std::expected<void, StoreError> AtomicFileWriter::write(std::string_view bytes) {
  if (done_) return std::unexpected(store_os_error(EBADF, "writing", temp_));
  size_ += bytes.size();
  if (buffer_.size() + bytes.size() <= kWriteBufferSize) {
    buffer_.append(bytes);
    return {};
  }
  if (auto drained = drain(); !drained) return drained;
  if (bytes.size() >= kWriteBufferSize) {
    auto written = write_all(*fs_, file_.fd(), bytes.data(), bytes.size());
    if (!written) return std::unexpected(store_os_error(written.error(), "writing", temp_));
    return {};
  }
  buffer_.append(bytes);
  return {};
}

std::expected<void, StoreError> AtomicFileWriter::commit() {
  if (done_) return std::unexpected(store_os_error(EBADF, "writing", temp_));
  if (auto drained = drain(); !drained) {
    abandon();
    return drained;
  }
  if (auto synced = fs_->fsync(file_.fd()); !synced) {
    abandon();
    return std::unexpected(store_os_error(synced.error(), "flushing", temp_));
  }
  if (auto renamed = fs_->rename(temp_, target_); !renamed) {
    abandon();
    return std::unexpected(
        store_os_error(renamed.error(), "renaming " + display_path(temp_) + " to", target_));
  }
  done_ = true;
  replaced_ = true;
  (void)file_.close();  // the data is already flushed; a late close error changes nothing
  return flush_dir(folder_of(target_), *fs_);
}

void AtomicFileWriter::abandon() {
  if (done_) return;
  done_ = true;
  (void)file_.close();
  (void)fs_->unlink(temp_);
}

std::expected<void, StoreError> write_file_atomic(const std::filesystem::path& target,
                                                  std::string_view bytes, FileSystem& fs,
                                                  mode_t mode) {
  auto writer = AtomicFileWriter::create(target, fs, mode);
  if (!writer) return std::unexpected(writer.error());
  if (auto written = writer->write(bytes); !written) return written;
  return writer->commit();
}

std::expected<void, StoreError> flush_dir(const std::filesystem::path& folder, FileSystem& fs) {
  auto dir = open_file(fs, folder, O_RDONLY | O_DIRECTORY);
  if (!dir) return std::unexpected(store_os_error(dir.error(), "opening the folder", folder));
  auto synced = fs.fsync(dir->fd());
  if (!synced && synced.error() != EINVAL) {
    return std::unexpected(store_os_error(synced.error(), "flushing the folder", folder));
  }
  return {};
}

std::expected<void, StoreError> create_folders(const std::filesystem::path& folder,
                                               FileSystem& fs) {
  if (folder.empty()) return {};
  auto made = fs.mkdir(folder, 0777);
  if (!made && made.error() == ENOENT && folder.has_parent_path() &&
      folder.parent_path() != folder) {
    if (auto parent = create_folders(folder.parent_path(), fs); !parent) return parent;
    made = fs.mkdir(folder, 0777);
  }
  if (made) return flush_dir(folder_of(folder), fs);
  if (made.error() != EEXIST) {
    return std::unexpected(store_os_error(made.error(), "creating the folder", folder));
  }
  // Something of that name exists: fine when it is a folder or a link to one.
  auto dir = open_file(fs, folder, O_RDONLY | O_DIRECTORY);
  if (!dir) return std::unexpected(store_os_error(dir.error(), "opening the folder", folder));
  return {};
}

std::expected<std::optional<std::string>, StoreError> read_capped(const std::filesystem::path& path,
                                                                  uint64_t cap, FileSystem& fs) {
  auto file = open_file(fs, path, O_RDONLY);
  if (!file) {
    if (file.error() == ENOENT) return std::optional<std::string>();
    return std::unexpected(store_os_error(file.error(), "opening", path));
  }
  auto st = fs.fstat(file->fd());
  if (!st) return std::unexpected(store_os_error(st.error(), "reading the metadata of", path));
  const uint64_t length = static_cast<uint64_t>(st->st_size);
  if (length > cap) {
    return std::unexpected(
        corrupt_error(fmt::format("{} is too large ({} bytes)", display_path(path), length)));
  }
  const uint64_t limit = cap == UINT64_MAX ? cap : cap + 1;
  std::string bytes;
  // One byte more than the length lets the read see the end of file at once.
  if (auto read = read_up_to(fs, file->fd(), limit, length + 1, bytes); !read) {
    return std::unexpected(store_os_error(read.error(), "reading", path));
  }
  if (bytes.size() > cap) {
    return std::unexpected(
        corrupt_error(fmt::format("{} grew past the size cap", display_path(path))));
  }
  return std::optional<std::string>(std::move(bytes));
}

}  // namespace qm::store
