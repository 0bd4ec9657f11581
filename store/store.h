#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/mail_item.h"
#include "model/mailbox.h"
#include "store/file_system.h"
#include "store/journal_op.h"
#include "store/lock_file.h"
#include "store/store_env.h"
#include "store/store_error.h"

namespace qm::store {

// One profile folder's data set on disk: the snapshot `mailbox.json` of one generation,
// the journal `journal.jsonl` of the changes since, the blob folder of raw messages, all
// guarded by the lock. Every change acknowledged by commit or checkpoint survives a crash
// at any later moment; a crash in the middle of one leaves the state before it.
//
// Not thread-safe: one thread (the one owning the engine's session) calls it. Dropping it
// closes the journal and releases the lock. The environment must outlive it.
class Store {
 public:
  // Creates the folder, takes the lock, creates `blobs`, deletes leftovers of interrupted
  // writes, and checks and repairs the journal. On failure the lock is released.
  static std::expected<Store, StoreError> open(const std::filesystem::path& folder,
                                               StoreEnv env = {});

  Store(Store&&) noexcept = default;
  Store& operator=(Store&&) = delete;

  // The data set: the snapshot with the journal's records replayed. Called once, right
  // after open; changes nothing on disk. Corrupt when the snapshot does not read; journal
  // lines that do not read are skipped with warnings.
  std::expected<model::Mailbox, StoreError> load();

  // Appends the ops as record lines, ended by an empty line, with one write and one
  // flush; raw message bytes go to the blob folder first. The batch counts whole or not
  // at all: on failure the journal is cut back to its length before the write, and after
  // a crash in the middle of the write the open cuts off what was written of it. An empty
  // batch does nothing at all.
  std::expected<void, StoreError> commit(std::span<const JournalOp> ops);

  // Writes the data set as the snapshot of the next generation and starts an empty
  // journal for it. If the new journal cannot be started, the next commit starts it.
  std::expected<void, StoreError> checkpoint(const model::Mailbox& mailbox);

  // The journal's current length in bytes; the engine checkpoints when it grows large.
  std::expected<uint64_t, StoreError> journal_length() const;

  // The item's raw message: the bytes it holds, else its blob, else none.
  std::expected<std::optional<std::string>, StoreError> message_source(
      const model::MailItem& item) const;
  std::expected<std::string, StoreError> put_blob(std::string_view bytes);
  std::expected<std::string, StoreError> read_blob(std::string_view key_text) const;

  const std::filesystem::path& folder() const { return folder_; }
  uint64_t generation() const { return generation_; }
  bool journal_restart_pending() const { return restart_pending_; }
  uint64_t journal_cap() const { return journal_cap_; }
  // For tests: a smaller journal cap.
  void set_journal_cap(uint64_t cap) { journal_cap_ = cap; }
  const StoreLock& lock() const { return lock_; }

 private:
  Store(StoreLock lock, std::filesystem::path folder, FileHandle journal, uint64_t generation,
        StoreEnv env);

  // Replaces the open journal by a fresh one of the current generation.
  std::expected<void, StoreError> restart_journal();

  // Declared first so that it is released last, after the journal is closed.
  StoreLock lock_;
  std::filesystem::path folder_;
  FileHandle journal_;
  uint64_t generation_ = 0;
  uint64_t journal_cap_;
  bool restart_pending_ = false;
  // The load did not replay the journal on disk whole (it predates the snapshot, or lines
  // of it do not read): keep it under another name before it is replaced.
  bool set_aside_on_restart_ = false;
  uint64_t aside_generation_ = 0;
  // A failed append could not be cut back to this length; no append may follow its
  // remains, so the next commit cuts them off first.
  std::optional<uint64_t> pending_cut_;
  StoreEnv env_;
};

}  // namespace qm::store
