#include "mailfiles/import_blobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <atomic>
#include <optional>
#include <thread>

#include "base/fnv.h"
#include "store/blob_folder.h"
#include "store/durable_file.h"

namespace qm::mailfiles {

namespace {

constexpr size_t kRenameThreads = 16;

// Renames every temporary file to its blob name, several folders at once. Returns the
// first failure; the files then still waiting keep their temporary names.
template <class Pending>
std::optional<int> rename_all(store::FileSystem& fs, const std::vector<Pending>& pending) {
  std::atomic<size_t> next{0};
  std::atomic<int> failure{0};
  const auto work = [&] {
    for (size_t i = next++; i < pending.size() && failure == 0; i = next++) {
      if (auto renamed = fs.rename(pending[i].temp, pending[i].target); !renamed) {
        int none = 0;
        failure.compare_exchange_strong(none, renamed.error());
      }
    }
  };
  std::vector<std::thread> threads;
  const size_t helpers = std::min(kRenameThreads, pending.size());
  for (size_t t = 1; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  if (failure == 0) return std::nullopt;
  return failure.load();
}

}  // namespace

ImportBlobWriter::ImportBlobWriter(std::filesystem::path profile, store::FileSystem& fs)
    : profile_(std::move(profile)), fs_(&fs) {}

ImportBlobWriter::~ImportBlobWriter() {
  discard();
}

void ImportBlobWriter::discard() {
  const std::lock_guard lock(mutex_);
  drop_pending();
}

void ImportBlobWriter::drop_pending() {
  for (const Pending& p : pending_) (void)fs_->unlink(p.temp);  // gone already when renamed
  pending_.clear();
  pending_keys_.clear();
}

std::expected<void, store::StoreError> ImportBlobWriter::write_temp(
    const std::filesystem::path& target, std::string_view bytes) {
  const std::filesystem::path folder = target.parent_path();
  bool known = false;
  {
    const std::lock_guard lock(mutex_);
    known = folders_.contains(folder);
  }
  if (!known) {
    if (auto made = store::create_folders(folder, *fs_); !made) return made;
    const std::lock_guard lock(mutex_);
    folders_.insert(folder);
  }
  for (;;) {
    const std::filesystem::path temp =
        folder / fmt::format("{}{}-i{}", store::temp_name_prefix(target), ::getpid(), ++counter_);
    auto file =
        store::open_file(*fs_, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (!file) {
      if (file.error() == EEXIST) continue;
      return std::unexpected(store::store_os_error(file.error()));
    }
    {
      // Recorded before writing, so that a failed write leaves no temporary file behind.
      const std::lock_guard lock(mutex_);
      pending_.push_back({temp, target});
    }
    if (auto written = store::write_all(*fs_, file->fd(), bytes.data(), bytes.size()); !written)
      return std::unexpected(store::store_os_error(written.error()));
    // Start writing the file back now, while the import goes on, so that the one flush
    // at the end finds little left to write. A hint only: its failure changes nothing.
    (void)::sync_file_range(file->fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
    if (auto closed = file->close(); !closed)
      return std::unexpected(store::store_os_error(closed.error()));
    return {};
  }
}

std::expected<void, store::StoreError> ImportBlobWriter::add(model::MailItem& item) {
  if (!item.raw) return {};
  const std::string_view bytes = *item.raw;
  if (bytes.size() > store::kBlobCap) {
    return std::unexpected(store::store_io_error(store::io_error(
        store::IoKind::InvalidInput,
        fmt::format("blob of {} bytes exceeds the {} byte cap", bytes.size(), store::kBlobCap))));
  }
  const store::BlobKey key{base::fnv1a64(bytes), bytes.size(), 0};
  std::string key_text = store::blob_key_text(key);
  bool pending = false;
  {
    const std::lock_guard lock(mutex_);
    pending = pending_keys_.contains(key_text);
  }
  if (!pending) {
    const std::filesystem::path target = store::blob_path(profile_, key);
    auto st = fs_->lstat(target);
    if (!st && st.error() != ENOENT) return std::unexpected(store::store_os_error(st.error()));
    if (st) {
      // Stored before (or something else sits there): check, probe or repair as usual.
      auto stored = store::put_blob(profile_, bytes, *fs_);
      if (!stored) return std::unexpected(stored.error());
      key_text = std::move(*stored);
    } else {
      bool claimed = false;
      {
        const std::lock_guard lock(mutex_);
        claimed = pending_keys_.insert(key_text).second;
      }
      // Another thread may have claimed the same new message meanwhile.
      if (claimed) {
        if (auto written = write_temp(target, bytes); !written) return written;
      }
    }
  }
  item.blob = std::move(key_text);
  item.raw.reset();
  return {};
}

std::expected<void, store::StoreError> ImportBlobWriter::finish() {
  const std::lock_guard lock(mutex_);
  if (!pending_.empty()) {
    // One flush of the file system instead of one per message: the device's cache is
    // flushed once, not a hundred thousand times.
    auto folder = store::open_file(*fs_, profile_ / "blobs", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::optional<int> failure;
    if (!folder) {
      failure = folder.error();
    } else if (auto synced = fs_->syncfs(folder->fd()); !synced) {
      failure = synced.error();
    }
    if (failure) {
      drop_pending();
      return std::unexpected(store::store_os_error(*failure));
    }
  }
  if (const std::optional<int> failure = rename_all(*fs_, pending_)) {
    drop_pending();
    return std::unexpected(store::store_os_error(*failure));
  }
  pending_.clear();
  pending_keys_.clear();
  for (const std::filesystem::path& folder : folders_) store::flush_dir(folder, *fs_);
  store::flush_dir(profile_ / "blobs", *fs_);
  return {};
}

}  // namespace qm::mailfiles
