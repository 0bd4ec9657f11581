#pragma once

// For tests: JSON values from and to text, and tool calls with their outcome as text.

#include <string>
#include <string_view>

#include "base/json_value.h"

namespace qm::mcp {
class McpBackend;
}

namespace qm::mcp::testing {

// The value of JSON text the test wrote; a programming fault when it is not JSON.
base::JsonValue json(std::string_view text);

// The value in compact JSON; "?" when it cannot be written.
std::string compact(const base::JsonValue& value);

// A tool's value in compact JSON, or "error: {text}", or "unknown tool".
std::string call(McpBackend& backend, std::string_view name, std::string_view arguments);

}  // namespace qm::mcp::testing
