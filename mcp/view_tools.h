#pragma once

// The tools that look at and steer the folder pane, the message list and the reading
// pane of the backend's session: list_folders, list_messages, read_message, select and
// search, with the pieces they share. Each takes the argument object and gives the
// tool's value or the text of its failure; steps done before a failure stay done.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "base/json_value.h"
#include "mcp/row_page.h"

namespace qm::mcp {

class McpBackend;

using ToolOutcome = std::expected<base::JsonValue, std::string>;

// The most rows one call returns; larger limits are taken as this.
inline constexpr uint64_t kMaxPageRows = 1000;
inline constexpr uint64_t kDefaultPageRows = 100;
inline constexpr uint64_t kDefaultMaxChars = 20000;
inline constexpr uint64_t kMaxMaxChars = 1000000;

// Selects the folder the `folder` argument names (a non-negative integer as it is, else
// by name or path through the backend's folder list) with nav.selectFolder. None when
// the argument is absent or null.
std::expected<std::optional<uint64_t>, std::string> select_folder_arg(McpBackend& backend,
                                                                      const base::JsonObject& args);

ToolOutcome list_folders(McpBackend& backend, const base::JsonObject& args);
ToolOutcome list_messages(McpBackend& backend, const base::JsonObject& args);
ToolOutcome read_message(McpBackend& backend, const base::JsonObject& args);
ToolOutcome select(McpBackend& backend, const base::JsonObject& args);
ToolOutcome search(McpBackend& backend, const base::JsonObject& args);

}  // namespace qm::mcp
