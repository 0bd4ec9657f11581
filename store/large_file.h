#pragma once

// Reading a large stored file on several threads.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "store/file_system.h"
#include "store/store_error.h"

namespace qm::store {

// Files from this size on are read by read_large_file on several threads.
inline constexpr uint64_t kLargeFileMin = uint64_t{8} << 20;

// A whole file as read_capped gives it (none when missing, Corrupt past `cap`). A large
// one on the real file system is read in ranges on several threads, straight into place,
// which spreads the copying and the first touch of the text's memory; a file that changes
// length meanwhile is read again the usual way.
std::expected<std::optional<std::string>, StoreError> read_large_file(
    const std::filesystem::path& path, uint64_t cap, FileSystem& fs = default_file_system());

}  // namespace qm::store
