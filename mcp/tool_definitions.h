#pragma once

// The nine tools the tool server offers, as tools/list describes them to a client.

#include "base/json_value.h"

namespace qm::mcp {

// The tool objects {"annotations", "description", "inputSchema", "name", "title"}, in
// the order list_commands, run_command, list_folders, list_messages, read_message,
// select, search, status, parity; the same on every call, whatever the backend.
base::JsonArray tool_definitions();

}  // namespace qm::mcp
