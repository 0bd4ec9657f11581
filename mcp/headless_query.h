#pragma once

// The queries an in-process session answers, in the JSON forms of the control channel.

#include <expected>
#include <string>
#include <string_view>

#include "base/json_value.h"
#include "mcp/row_page.h"

namespace qm::engine {
struct Session;
}

namespace qm::mcp {

// "status", "list_rows", "folder_rows", "selection", "reading_header" (the `item`
// argument, else the focused item) and "commands", names compared exactly. Other names
// fail with "unknown query `{name}` (list_rows, folder_rows, status, selection,
// reading_header, commands)".
std::expected<base::JsonValue, std::string> headless_query(const engine::Session& session,
                                                           std::string_view name,
                                                           const base::JsonValue& args);

// The page [offset, offset + limit) of the current view's rows, as page_rows makes it from
// the "list_rows" answer; only the page's rows are built and written out.
RowPage headless_list_page(const engine::Session& session, uint64_t offset, uint64_t limit);

}  // namespace qm::mcp
