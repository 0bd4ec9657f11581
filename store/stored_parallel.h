#pragma once

// Splitting the work on a large stored text across a few threads: the snapshot's mail
// items are written, and read back, in runs that helper threads handle side by side.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "store/file_system.h"
#include "store/store_error.h"

namespace qm::store {

// The threads that share such work, the caller's included: the cores, at most 8.
size_t stored_work_threads();

// Runs job(0) ... job(count - 1) on up to `threads` threads and hands each finished index
// to done(i) on the caller's thread, in ascending order. At most `window` jobs are
// finished and waiting for done at a time, so what they hold stays bounded. When done
// returns false, no further job starts and run_in_order returns false once the running
// ones end. With one thread (or one job) everything runs on the caller's thread.
bool run_in_order(size_t count, size_t threads, size_t window,
                  const std::function<void(size_t)>& job, const std::function<bool(size_t)>& done);

// Files from this size on are read by read_large_file on several threads.
inline constexpr uint64_t kLargeFileMin = uint64_t{8} << 20;

// A whole file as read_capped gives it (none when missing, Corrupt past `cap`). A large
// one on the real file system is read in ranges on several threads, straight into place,
// which spreads the copying and the first touch of the text's memory; a file that changes
// length meanwhile is read again the usual way.
std::expected<std::optional<std::string>, StoreError> read_large_file(
    const std::filesystem::path& path, uint64_t cap, FileSystem& fs = default_file_system());

}  // namespace qm::store
