#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>

#include "base/json_error.h"
#include "model/mailbox.h"
#include "store/file_system.h"
#include "store/store_error.h"

namespace qm::store {

// The largest snapshot that is read, and so the largest a checkpoint may write. Far above
// the journal's cap, so that every data set the journal can hold fits in a snapshot.
inline constexpr uint64_t kSnapshotCap = 17179869184;  // 16 GiB

inline constexpr std::string_view kSnapshotName = "mailbox.json";

// The snapshot file begins with these 37 bytes, then the generation, then `,"mailbox":`.
inline constexpr std::string_view kSnapshotPrefix = "{\"quillmere_snapshot\":1,\"generation\":";

// Writes the data set as the snapshot of `generation`, streamed into a temporary sibling
// that replaces mailbox.json only when complete and flushed. A snapshot that would pass
// `cap` is not written: Io (invalid input), and the old snapshot stays. `replaced`, when
// given, tells whether mailbox.json was replaced, also on failure (a folder flush that
// failed after the rename).
std::expected<void, StoreError> write_snapshot(const std::filesystem::path& folder,
                                               uint64_t generation, const model::Mailbox& mailbox,
                                               FileSystem& fs = default_file_system(),
                                               uint64_t cap = kSnapshotCap,
                                               bool* replaced = nullptr);

// Mail items per run when a snapshot's mail is written on several threads.
inline constexpr size_t kSnapshotRunItems = 256;

// The snapshot file's whole text, written to `fd` at its position; what write_snapshot
// streams into its temporary file. The text is the same for every `run_items`.
std::expected<void, base::JsonWriteError> write_snapshot_text(int fd, uint64_t generation,
                                                              const model::Mailbox& mailbox,
                                                              size_t run_items = kSnapshotRunItems);

struct Snapshot {
  uint64_t generation = 0;
  model::Mailbox mailbox;
};

// Reads mailbox.json: generation 0 and an empty data set when it is missing; a file that
// begins with `{"quillmere_snapshot"` as a snapshot file; any other as a bare data set of
// generation 0. Corrupt when it does not read, names another format, or is too large.
std::expected<Snapshot, StoreError> read_snapshot(const std::filesystem::path& folder,
                                                  FileSystem& fs = default_file_system(),
                                                  uint64_t cap = kSnapshotCap);

// The generation from the first 64 bytes of mailbox.json when they begin with the exact
// prefix; 0 in every other case, including a missing file. Io when it cannot be read.
std::expected<uint64_t, StoreError> peek_snapshot_generation(
    const std::filesystem::path& folder, FileSystem& fs = default_file_system());

// The snapshot's generation as the open needs it. `scanned` tells that the file is a
// snapshot file whose first bytes are not in the exact form, so its generation was found
// by reading its whole top level; a load reads that same generation.
struct SnapshotGeneration {
  uint64_t generation = 0;
  bool scanned = false;
};
std::expected<SnapshotGeneration, StoreError> snapshot_generation_for_open(
    const std::filesystem::path& folder, FileSystem& fs = default_file_system(),
    uint64_t cap = kSnapshotCap);

}  // namespace qm::store
