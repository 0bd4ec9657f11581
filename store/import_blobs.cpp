#include "store/import_blobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <fmt/format.h>

#include "base/fnv.h"
#include "store/blob_folder.h"
#include "store/durable_file.h"

namespace qm::store {
namespace {

constexpr unsigned kMaxFlushThreads = 16;

// Flushes each file to the device; several at once let the file system group the work.
std::expected<void, StoreError> flush_files(FileSystem& fs,
                                            const std::vector<std::filesystem::path>& paths) {
  const unsigned threads =
      std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, kMaxFlushThreads);
  std::atomic<size_t> next{0};
  std::atomic<int> first_error{0};
  const auto work = [&] {
    for (size_t i = next++; i < paths.size() && first_error == 0; i = next++) {
      auto file = open_file(fs, paths[i], O_RDONLY | O_CLOEXEC);
      int error = file ? 0 : file.error();
      if (file) {
        if (auto synced = fs.fsync(file->fd()); !synced) error = synced.error();
      }
      if (error != 0) {
        int none = 0;
        first_error.compare_exchange_strong(none, error);
      }
    }
  };
  std::vector<std::thread> pool;
  const size_t helpers = std::min<size_t>(threads, paths.size());
  for (size_t t = 1; t < helpers; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  if (first_error != 0) return std::unexpected(store_os_error(first_error));
  return {};
}

}  // namespace

ImportBlobWriter::ImportBlobWriter(std::filesystem::path profile, FileSystem& fs)
    : profile_(std::move(profile)), fs_(&fs) {}

ImportBlobWriter::~ImportBlobWriter() {
  discard();
}

void ImportBlobWriter::discard() {
  for (const Pending& p : pending_) (void)fs_->unlink(p.temp);
  pending_.clear();
  pending_keys_.clear();
}

std::expected<void, StoreError> ImportBlobWriter::write_temp(const std::filesystem::path& target,
                                                             std::string_view bytes) {
  const std::filesystem::path folder = target.parent_path();
  if (!folders_.contains(folder)) {
    if (auto made = create_folders(folder, *fs_); !made) return made;
    folders_.insert(folder);
  }
  for (;;) {
    const std::filesystem::path temp =
        folder / fmt::format("{}{}-i{}", temp_name_prefix(target), ::getpid(), ++counter_);
    auto file = open_file(*fs_, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (!file) {
      if (file.error() == EEXIST) continue;
      return std::unexpected(store_os_error(file.error()));
    }
    // Recorded before writing, so that a failed write leaves no temporary file behind.
    pending_.push_back({temp, target});
    if (auto written = write_all(*fs_, file->fd(), bytes.data(), bytes.size()); !written)
      return std::unexpected(store_os_error(written.error()));
    if (auto closed = file->close(); !closed)
      return std::unexpected(store_os_error(closed.error()));
    return {};
  }
}

std::expected<void, StoreError> ImportBlobWriter::add(model::MailItem& item) {
  if (!item.raw) return {};
  const std::string_view bytes = *item.raw;
  if (bytes.size() > kBlobCap) {
    return std::unexpected(store_io_error(
        io_error(IoKind::InvalidInput,
                 fmt::format("blob of {} bytes exceeds the {} byte cap", bytes.size(), kBlobCap))));
  }
  const BlobKey key{base::fnv1a64(bytes), bytes.size(), 0};
  std::string key_text = blob_key_text(key);
  if (!pending_keys_.contains(key_text)) {
    const std::filesystem::path target = blob_path(profile_, key);
    auto st = fs_->lstat(target);
    if (!st && st.error() != ENOENT) return std::unexpected(store_os_error(st.error()));
    if (st) {
      // Stored before (or something else sits there): check, probe or repair as usual.
      auto stored = put_blob(profile_, bytes, *fs_);
      if (!stored) return std::unexpected(stored.error());
      key_text = std::move(*stored);
    } else {
      if (auto written = write_temp(target, bytes); !written) return written;
      pending_keys_.insert(key_text);
    }
  }
  item.blob = std::move(key_text);
  item.raw.reset();
  return {};
}

std::expected<void, StoreError> ImportBlobWriter::finish() {
  std::vector<std::filesystem::path> temps;
  temps.reserve(pending_.size());
  for (const Pending& p : pending_) temps.push_back(p.temp);
  if (auto flushed = flush_files(*fs_, temps); !flushed) {
    discard();
    return flushed;
  }
  while (!pending_.empty()) {
    const Pending& p = pending_.back();
    if (auto renamed = fs_->rename(p.temp, p.target); !renamed) {
      const StoreError error = store_os_error(renamed.error());
      discard();
      return std::unexpected(error);
    }
    pending_.pop_back();
  }
  pending_keys_.clear();
  for (const std::filesystem::path& folder : folders_) flush_dir(folder, *fs_);
  flush_dir(profile_ / "blobs", *fs_);
  return {};
}

}  // namespace qm::store
