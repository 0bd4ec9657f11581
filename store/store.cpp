#include "store/store.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "base/log.h"
#include "base/saturating.h"
#include "store/blob_folder.h"
#include "store/diagnostics.h"
#include "store/durable_file.h"
#include "store/journal_file.h"
#include "store/large_file.h"
#include "store/mailbox_blobs.h"
#include "store/snapshot_file.h"

namespace qm::store {

namespace {

// Leftovers of interrupted writes at the folder's top level, deleted at open.
constexpr std::array<std::string_view, 4> kLeftoverPrefixes = {
    ".mailbox.json.tmp-", ".journal.jsonl.tmp-", "lock.stale-", ".lock.tmp-"};
constexpr size_t kLeftoverScanLimit = 10000;

void delete_leftovers(const std::filesystem::path& folder, FileSystem& fs) {
  auto names = fs.list_dir(folder, kLeftoverScanLimit);
  if (!names) return;
  for (const std::string& name : *names) {
    const bool leftover =
        std::any_of(kLeftoverPrefixes.begin(), kLeftoverPrefixes.end(),
                    [&](std::string_view prefix) { return name.starts_with(prefix); });
    if (leftover) (void)fs.unlink(folder / name);
  }
}

// Temporary files of blob writes that never finished: ".<key>.eml.tmp-…" in the blob
// sub-folders. No record names them, and no other store writes here while we hold the
// lock.
void delete_blob_leftovers(const std::filesystem::path& blobs, FileSystem& fs) {
  auto folders = fs.list_dir(blobs, kLeftoverScanLimit);
  if (!folders) return;
  for (const std::string& folder : *folders) {
    if (folder.size() != 2 || folder.starts_with('.')) continue;
    auto names = fs.list_dir(blobs / folder, kLeftoverScanLimit);
    if (!names) continue;
    for (const std::string& name : *names) {
      if (name.starts_with('.') && name.find(".eml.tmp-") != std::string::npos) {
        (void)fs.unlink(blobs / folder / name);
      }
    }
  }
}

}  // namespace

Store::Store(StoreLock lock, std::filesystem::path folder, FileHandle journal, uint64_t generation,
             StoreEnv env)
    : lock_(std::move(lock)),
      folder_(std::move(folder)),
      journal_(std::move(journal)),
      generation_(generation),
      journal_cap_(kJournalCap),
      env_(env) {}

std::expected<Store, StoreError> Store::open(const std::filesystem::path& folder, StoreEnv env) {
  FileSystem& fs = *env.fs;
  if (auto made = create_folders(folder, fs); !made) return std::unexpected(made.error());
  auto lock = acquire_lock(folder, env);
  if (!lock) return std::unexpected(lock.error());
  // From here on, returning drops the lock, which releases it.
  if (auto made = create_folders(folder / "blobs", fs); !made) {
    return std::unexpected(made.error());
  }
  delete_leftovers(folder, fs);
  delete_blob_leftovers(folder / "blobs", fs);
  auto snapshot = snapshot_generation_for_open(folder, fs);
  if (!snapshot) return std::unexpected(snapshot.error());
  // A snapshot whose generation only a full read could find is one whose journal a
  // careless open could keep while the load ignores it; an older journal is then kept
  // under another name rather than deleted.
  const OlderJournal older = snapshot->scanned ? OlderJournal::SetAside : OlderJournal::Discard;
  auto journal = open_journal(folder, snapshot->generation, older, env);
  if (!journal) return std::unexpected(journal.error());
  const uint64_t generation = std::max(snapshot->generation, journal->generation);
  return Store(std::move(*lock), folder, std::move(journal->file), generation, env);
}

std::expected<model::Mailbox, StoreError> Store::load() {
  FileSystem& fs = *env_.fs;
  auto snapshot = read_snapshot(folder_, fs);
  if (!snapshot) return std::unexpected(snapshot.error());
  auto journal = read_large_file(folder_ / kJournalName, kJournalCap, fs);
  if (!journal) return std::unexpected(journal.error());
  model::Mailbox mailbox = std::move(snapshot->mailbox);
  if (!journal->has_value()) return mailbox;

  bool ignored = false;
  uint64_t journal_generation = snapshot->generation;
  const bool whole = scan_journal(
      **journal,
      [&](uint64_t header) {
        journal_generation = header;
        if (header >= snapshot->generation) return true;
        base::log_warn(kStoreTarget, "journal predates the snapshot; ignoring it");
        ignored = true;
        return false;
      },
      [&](JournalOp&& op) { apply_journal_op(mailbox, std::move(op)); });
  if (ignored) {
    // Commits must never land in a journal that the next load ignores: the next commit
    // first replaces it by one of the snapshot's generation, keeping the old one aside.
    generation_ = std::max(generation_, snapshot->generation);
    restart_pending_ = true;
  }
  if (ignored || !whole) {
    // What was not replayed may still be recovered by hand: the journal is kept aside
    // when a checkpoint replaces it.
    set_aside_on_restart_ = true;
    aside_generation_ = journal_generation;
  }
  return mailbox;
}

std::expected<void, StoreError> Store::restart_journal() {
  if (set_aside_on_restart_) {
    bool moved = false;
    auto aside = set_journal_aside(folder_, aside_generation_, env_, moved);
    if (moved) set_aside_on_restart_ = false;
    if (!aside) return std::unexpected(aside.error());
    base::log_warn(kStoreTarget, "kept the journal that was not replayed whole as {}", *aside);
  }
  auto fresh = start_journal(folder_, generation_, *env_.fs);
  if (!fresh) return std::unexpected(fresh.error());
  journal_ = std::move(*fresh);
  restart_pending_ = false;
  pending_cut_.reset();
  return {};
}

std::expected<void, StoreError> Store::commit(std::span<const JournalOp> ops) {
  if (ops.empty()) return {};
  FileSystem& fs = *env_.fs;
  if (restart_pending_) {
    if (auto restarted = restart_journal(); !restarted) return restarted;
  }

  const std::filesystem::path journal_path = folder_ / kJournalName;
  if (pending_cut_) {
    if (auto cut = fs.ftruncate(journal_.fd(), *pending_cut_); !cut) {
      return std::unexpected(store_os_error(cut.error(), "truncating", journal_path));
    }
    pending_cut_.reset();
  }

  std::string buffer;
  for (const JournalOp& op : ops) {
    std::expected<void, StoreError> appended;
    const auto* put = std::get_if<PutMail>(&op);
    const auto* replace = std::get_if<Replace>(&op);
    if (put && put->item.raw) {
      auto key = write_blob_file(folder_, *put->item.raw, put->item.blob, fs);
      if (!key) return std::unexpected(key.error());
      PutMail stored{put->item};
      stored.item.blob = std::move(*key);
      stored.item.raw.reset();
      appended = append_journal_record(buffer, stored);
    } else if (replace && has_raw_messages(replace->mailbox)) {
      Replace stored{replace->mailbox};
      if (auto moved = put_batch_blobs(folder_, stored.mailbox, fs); !moved) {
        return std::unexpected(moved.error());
      }
      appended = append_journal_record(buffer, stored);
    } else {
      appended = append_journal_record(buffer, op);
    }
    if (!appended) return appended;
  }
  buffer += kBatchEnd;

  auto st = fs.fstat(journal_.fd());
  if (!st) {
    return std::unexpected(store_os_error(st.error(), "reading the metadata of", journal_path));
  }
  const uint64_t length = static_cast<uint64_t>(st->st_size);
  const uint64_t grown = base::saturating_add(length, buffer.size());
  if (grown > journal_cap_) {
    return std::unexpected(store_io_error(io_error(
        IoKind::InvalidInput, fmt::format("journal would grow to {} bytes, past the {} byte cap; "
                                          "checkpoint first",
                                          grown, journal_cap_))));
  }

  std::string_view operation = "writing";
  auto written = write_all(fs, journal_.fd(), buffer.data(), buffer.size());
  if (written) {
    operation = "flushing";
    written = fs.fsync(journal_.fd());
  }
  if (!written) {
    if (auto cut = fs.ftruncate(journal_.fd(), length); !cut) {
      base::log_warn(kStoreTarget, "could not roll back a failed journal append: {}",
                     os_io_error(cut.error(), "truncating", journal_path).message);
      pending_cut_ = length;
    }
    return std::unexpected(store_os_error(written.error(), operation, journal_path));
  }
  refresh_lock(lock_);
  return {};
}

std::expected<void, StoreError> Store::checkpoint(const model::Mailbox& mailbox) {
  FileSystem& fs = *env_.fs;
  model::Mailbox stored = mailbox;
  if (auto moved = put_batch_blobs(folder_, stored, fs); !moved) return moved;
  const uint64_t next = base::saturating_add(generation_, uint64_t{1});
  bool replaced = false;
  if (auto written = write_snapshot(folder_, next, stored, fs, kSnapshotCap, &replaced); !written) {
    // A snapshot that replaced the old one but whose folder flush failed may be what the
    // next open finds: commits must go on in a journal of its generation.
    if (replaced) {
      generation_ = next;
      restart_pending_ = true;
    }
    return written;
  }
  generation_ = next;
  restart_pending_ = true;
  if (auto restarted = restart_journal(); !restarted) return restarted;
  refresh_lock(lock_);
  return {};
}

std::expected<uint64_t, StoreError> Store::journal_length() const {
  auto st = env_.fs->fstat(journal_.fd());
  if (!st) {
    return std::unexpected(
        store_os_error(st.error(), "reading the metadata of", folder_ / kJournalName));
  }
  return static_cast<uint64_t>(st->st_size);
}

std::expected<std::optional<std::string>, StoreError> Store::message_source(
    const model::MailItem& item) const {
  if (item.raw) return std::optional<std::string>(*item.raw);
  if (item.blob) {
    auto bytes = store::read_blob(folder_, *item.blob, *env_.fs);
    if (!bytes) return std::unexpected(bytes.error());
    return std::optional<std::string>(std::move(*bytes));
  }
  return std::optional<std::string>();
}

std::expected<std::string, StoreError> Store::put_blob(std::string_view bytes) {
  return store::put_blob(folder_, bytes, *env_.fs);
}

std::expected<std::string, StoreError> Store::read_blob(std::string_view key_text) const {
  return store::read_blob(folder_, key_text, *env_.fs);
}

}  // namespace qm::store
