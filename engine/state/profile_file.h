#pragma once

// The profile files that the state forms keep beside the store (building-blocks.json)
// and the files the user picks for them (themes): read within a size cap, written whole
// through a flushed temporary file, and a file that cannot be used set aside as
// "<name>.bad" before anything replaces it.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace qm::engine::state {

// The whole file: none when it does not exist; the error text when it cannot be read or
// is larger than `cap` bytes ("{path} is larger than {cap} bytes").
std::expected<std::optional<std::string>, std::string> read_profile_file(
    const std::filesystem::path& path, uint64_t cap);

// Replaces the file's content so that it shows the old or the new bytes whole, even
// after a crash; the system's error text on failure, the old file left as it was.
std::expected<void, std::string> write_profile_file(const std::filesystem::path& path,
                                                    std::string_view bytes);

// Renames the file to "<name>.bad" beside it, replacing an older one; the set-aside path,
// or the system's error text.
std::expected<std::filesystem::path, std::string> set_aside(const std::filesystem::path& path);

}  // namespace qm::engine::state
