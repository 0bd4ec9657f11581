#pragma once

// The folder list of a session and the folder a tool or command-line argument names.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "mcp/backend.h"

namespace qm::engine {
struct Session;
}

namespace qm::mcp {

// Every folder of the session: the default account's first, then by path (bytes), then
// by id.
std::vector<FolderEntry> headless_all_folders(const engine::Session& session);

// The folder id an argument names: a non-negative integer as it is (unchecked); a text,
// trimmed, "/" read as "\", outer "\" dropped and compared lower-cased, as a path, else
// as a name (a mail folder preferred among several), else as a decimal id. Fails with
// "`folder` is empty", "no folder named `{text}` (folders: {up to 40 mail paths})" or
// "`folder` must be a folder id (number) or a folder name/path (string)".
std::expected<uint64_t, std::string> resolve_folder_arg(std::span<const FolderEntry> folders,
                                                        const base::JsonValue& arg);

// Decimal digits, optionally after one "+", that fit in 64 bits; none for anything else.
std::optional<uint64_t> parse_plus_decimal(std::string_view text);

}  // namespace qm::mcp
