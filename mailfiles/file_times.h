#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "store/file_system.h"

namespace qm::mailfiles {

// The modification time in whole Unix seconds of a file's metadata, at most 9999-12-31;
// none before 1970.
std::optional<int64_t> modification_seconds(const struct stat& st);

// The modification time of the file the path names (a symbolic link is followed); none
// when it cannot be read or lies before 1970.
std::optional<int64_t> file_modification_seconds(store::FileSystem& fs,
                                                 const std::filesystem::path& path);

}  // namespace qm::mailfiles
