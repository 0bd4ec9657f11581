#pragma once

// Runs one tools/call: checks the arguments, drives the backend and gives the tool's JSON
// value or why it failed.

#include <expected>
#include <string>
#include <string_view>

#include "base/json_value.h"

namespace qm::mcp {

class McpBackend;

// A call that gave no value: the name is no tool (`unknown_tool`), or the tool failed
// with `text`, which the client sees.
struct ToolFailure {
  bool unknown_tool = false;
  std::string text;
  friend bool operator==(const ToolFailure&, const ToolFailure&) = default;
};

// `arguments` is the request's `arguments` member, null when it had none; null stands for
// an empty object and any value other than an object fails with "`arguments` must be an
// object" before the name is looked at. Names are matched exactly.
std::expected<base::JsonValue, ToolFailure> call_tool(McpBackend& backend, std::string_view name,
                                                      const base::JsonValue& arguments);

}  // namespace qm::mcp
