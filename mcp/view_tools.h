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

namespace qm::mcp {

class McpBackend;

using ToolOutcome = std::expected<base::JsonValue, std::string>;

// The most rows one call returns; larger limits are taken as this.
inline constexpr uint64_t kMaxPageRows = 1000;
inline constexpr uint64_t kDefaultPageRows = 100;
inline constexpr uint64_t kDefaultMaxChars = 20000;
inline constexpr uint64_t kMaxMaxChars = 1000000;

// A message-list row {"Kind": {fields}} as {"type": "kind", fields}; none for a row
// that is not an object or is empty. Of several members the first in key order counts;
// a value that is not an object gives `type` alone.
std::optional<base::JsonValue> flatten_row(const base::JsonValue& row);

// One page of the list: the counts of the whole list and the flattened rows of the page.
struct RowPage {
  uint64_t total_rows = 0;  // flattened rows, group headers included
  uint64_t items = 0;       // flattened rows of type "item"
  base::JsonArray rows;
};

// The page [offset, offset + limit) of an answer of the "list_rows" query; an answer
// that is not an array is an empty list.
RowPage page_rows(const base::JsonValue& list_rows, uint64_t offset, uint64_t limit);

// {"items", "next_offset": offset + rows when that is short of total_rows, else null,
// "offset", "rows", "total_rows"}.
base::JsonObject page_json(RowPage page, uint64_t offset);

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
