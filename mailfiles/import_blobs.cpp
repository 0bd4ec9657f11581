#include "mailfiles/import_blobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <atomic>
#include <utility>
#include <vector>

#include "base/executor.h"
#include "base/fnv.h"
#include "base/log.h"
#include "store/diagnostics.h"
#include "store/durable_file.h"

namespace qm::mailfiles {

namespace {

constexpr size_t kRenameThreads = 16;

struct Rename {
  std::filesystem::path from;
  std::filesystem::path to;
};

// Renames every temporary file to its blob name, several folders at once. Returns the
// first failure; the files then still waiting keep their temporary names.
std::optional<store::StoreError> rename_all(store::FileSystem& fs,
                                            const std::vector<Rename>& renames) {
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::optional<store::StoreError> failure;
  base::run_parallel(renames.size(), kRenameThreads, [&](size_t i) {
    if (failed) return;
    const Rename& r = renames[i];
    if (auto renamed = fs.rename(r.from, r.to); !renamed) {
      const std::lock_guard lock(mutex);
      if (!failure) {
        failure = store::store_os_error(renamed.error(),
                                        "renaming " + store::display_path(r.from) + " to", r.to);
      }
      failed = true;
    }
  });
  return failure;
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
  for (const auto& [key, p] : pending_) (void)fs_->unlink(p.temp);  // gone already when renamed
  pending_.clear();
}

std::expected<void, store::StoreError> ImportBlobWriter::ensure_folder(
    const std::filesystem::path& folder) {
  {
    const std::lock_guard lock(mutex_);
    if (folders_.contains(folder)) return {};
  }
  if (auto made = store::create_folders(folder, *fs_); !made) return made;
  const std::lock_guard lock(mutex_);
  folders_.insert(folder);
  return {};
}

std::expected<void, store::StoreError> ImportBlobWriter::write_temp(
    const std::filesystem::path& temp, std::string_view bytes) {
  auto file =
      store::open_file(*fs_, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (!file) return std::unexpected(store::store_os_error(file.error(), "creating", temp));
  if (auto written = store::write_all(*fs_, file->fd(), bytes.data(), bytes.size()); !written) {
    return std::unexpected(store::store_os_error(written.error(), "writing", temp));
  }
  // Start writing the file back now, while the import goes on, so that the one flush at
  // the end finds little left to write. A hint only: its failure changes nothing.
  (void)::sync_file_range(file->fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
  if (auto closed = file->close(); !closed) {
    return std::unexpected(store::store_os_error(closed.error(), "closing", temp));
  }
  return {};
}

std::expected<ImportBlobWriter::Found, store::StoreError> ImportBlobWriter::check_pending(
    const std::string& key, std::string_view bytes) {
  std::filesystem::path temp;
  {
    std::unique_lock lock(mutex_);
    auto it = pending_.find(key);
    if (it == pending_.end()) return Found::Free;
    written_.wait(lock, [&] { return it->second.written || it->second.error; });
    if (it->second.error) return std::unexpected(*it->second.error);
    temp = it->second.temp;
  }
  // Written and left alone until finish: it can be read without the mutex.
  auto stored = store::read_capped(temp, bytes.size(), *fs_);
  if (!stored) return std::unexpected(stored.error());
  if (stored->has_value() && **stored == bytes) return Found::Same;
  base::log_warn(store::kStoreTarget, "blob hash collision on {}; probing", key);
  return Found::Collision;
}

std::expected<ImportBlobWriter::Found, store::StoreError> ImportBlobWriter::claim(
    const std::string& key, const std::filesystem::path& target, std::string_view bytes) {
  const std::filesystem::path folder = target.parent_path();
  if (auto made = ensure_folder(folder); !made) return std::unexpected(made.error());
  const std::filesystem::path temp =
      folder / fmt::format("{}{}-i{}", store::temp_name_prefix(target), ::getpid(), ++counter_);
  {
    const std::lock_guard lock(mutex_);
    // Recorded before writing, so that a failed write leaves no temporary file behind.
    if (!pending_.emplace(key, Pending{temp, target, false, std::nullopt}).second)
      return Found::Claimed;
  }
  auto written = write_temp(temp, bytes);
  {
    const std::lock_guard lock(mutex_);
    Pending& p = pending_.at(key);
    if (written) {
      p.written = true;
    } else {
      p.error = written.error();
    }
  }
  written_.notify_all();
  if (!written) return std::unexpected(written.error());
  return Found::Same;
}

std::expected<void, store::StoreError> ImportBlobWriter::add(model::MailItem& item) {
  if (!item.raw) return {};
  const std::string_view bytes = *item.raw;
  if (bytes.size() > store::kBlobCap) {
    return std::unexpected(store::blob_too_large_error(bytes.size()));
  }
  const uint64_t hash = base::fnv1a64(bytes);
  for (uint32_t probe = 0; probe <= store::kMaxBlobProbe;) {
    const store::BlobKey key{hash, bytes.size(), probe};
    std::string key_text = store::blob_key_text(key);
    auto pending = check_pending(key_text, bytes);
    if (!pending) return std::unexpected(pending.error());
    if (*pending == Found::Collision) {
      ++probe;
      continue;
    }
    if (*pending == Found::Free) {
      auto stored = store::probe_blob(profile_, key, bytes, *fs_);
      if (!stored) return std::unexpected(stored.error());
      if (*stored == store::BlobProbe::Collision) {
        ++probe;
        continue;
      }
      if (*stored != store::BlobProbe::Same) {
        // Missing, or to be rewritten: the rename at finish puts the bytes in place.
        auto claimed = claim(key_text, store::blob_path(profile_, key), bytes);
        if (!claimed) return std::unexpected(claimed.error());
        if (*claimed == Found::Claimed) continue;  // another thread came first: look again
      }
    }
    item.blob = std::move(key_text);
    item.raw.reset();
    return {};
  }
  return std::unexpected(store::corrupt_error(fmt::format(
      "too many blob collisions for {}", store::blob_key_text({hash, bytes.size(), 0}))));
}

std::expected<void, store::StoreError> ImportBlobWriter::finish() {
  const std::lock_guard lock(mutex_);
  if (!pending_.empty()) {
    // One flush of the file system instead of one per message: the device's cache is
    // flushed once, not a hundred thousand times.
    const std::filesystem::path blobs = profile_ / "blobs";
    auto folder = store::open_file(*fs_, blobs, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::optional<store::StoreError> failure;
    if (!folder) {
      failure = store::store_os_error(folder.error(), "opening the folder", blobs);
    } else if (auto synced = fs_->syncfs(folder->fd()); !synced) {
      failure = store::store_os_error(synced.error(), "flushing the file system of", blobs);
    }
    if (failure) {
      drop_pending();
      return std::unexpected(*failure);
    }
  }
  std::vector<Rename> renames;
  renames.reserve(pending_.size());
  for (const auto& [key, p] : pending_) renames.push_back({p.temp, p.target});
  if (auto failure = rename_all(*fs_, renames)) {
    drop_pending();
    return std::unexpected(*failure);
  }
  pending_.clear();
  // The renames count only once their folders are flushed.
  for (const std::filesystem::path& folder : folders_) {
    if (auto flushed = store::flush_dir(folder, *fs_); !flushed) return flushed;
  }
  return store::flush_dir(profile_ / "blobs", *fs_);
}

}  // namespace qm::mailfiles
