#include "mcp/testing/json_text.h"

#include <stdexcept>

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "mcp/call_tool.h"

namespace qm::mcp::testing {

base::JsonValue json(std::string_view text) {
  auto value = base::read_json(text);
  if (!value) throw std::logic_error("test JSON does not read: " + std::string(text));
  return std::move(*value);
}

std::string compact(const base::JsonValue& value) {
  return base::to_json(value).value_or("?");
}

std::string call(McpBackend& backend, std::string_view name, std::string_view arguments) {
  auto outcome = call_tool(backend, name, json(arguments));
  if (outcome) return compact(*outcome);
  if (outcome.error().unknown_tool) return "unknown tool";
  return "error: " + outcome.error().text;
}

}  // namespace qm::mcp::testing
