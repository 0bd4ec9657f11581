#include "mcp/call_tool.h"

#include <array>
#include <utility>

#include "base/json_value_writer.h"
#include "base/unicode.h"
#include "engine/catalog/feature_catalog.h"
#include "engine/command_registry.h"
#include "mcp/backend.h"
#include "mcp/tool_args.h"
#include "mcp/view_tools.h"

namespace qm::mcp {
namespace {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

// A member as lower-cased text; a missing member or one of another kind is empty.
std::string lower_member(const JsonValue& row, std::string_view key) {
  const JsonValue* value = row.find(key);
  if (value == nullptr || value->as_string() == nullptr) return {};
  return base::to_lower(*value->as_string());
}

// Whether the lower-cased filter is part of the row's id, label or location.
bool command_matches(const JsonValue& row, std::string_view filter) {
  for (std::string_view key : {"id", "label", "location"}) {
    if (lower_member(row, key).find(filter) != std::string::npos) return true;
  }
  return false;
}

ToolOutcome list_commands(McpBackend& backend, const JsonObject& args) {
  auto filter_arg = optional_text(args, "filter");
  if (!filter_arg) return std::unexpected(std::move(filter_arg.error()));
  auto enabled_only = optional_flag(args, "enabled_only");
  if (!enabled_only) return std::unexpected(std::move(enabled_only.error()));
  const std::string filter =
      *filter_arg ? base::to_lower(base::trim_white_space(**filter_arg)) : std::string();

  auto rows = backend.query("commands", JsonObject{});
  if (!rows) return std::unexpected(std::move(rows.error()));
  JsonArray kept;
  if (const JsonArray* all = rows->as_array()) {
    for (const JsonValue& row : *all) {
      if (*enabled_only) {
        const JsonValue* enabled = row.find("enabled");
        if (enabled == nullptr || enabled->as_bool() != true) continue;
      }
      if (!filter.empty() && !command_matches(row, filter)) continue;
      kept.push_back(row);
    }
  }
  const size_t count = kept.size();
  return JsonObject{{"commands", std::move(kept)}, {"count", count}};
}

ToolOutcome run_command(McpBackend& backend, const JsonObject& args) {
  auto id_arg = required_text(args, "id");
  if (!id_arg) return std::unexpected(std::move(id_arg.error()));
  const std::string id(base::trim_white_space(*id_arg));
  if (id.empty()) return std::unexpected("`id` is empty");
  JsonValue params = JsonObject{};
  if (const JsonValue* given = args.find("params"); given != nullptr && !given->is_null()) {
    if (given->as_object() == nullptr) return std::unexpected("`params` must be an object");
    params = *given;
  }

  auto result = backend.run_command(id, params);
  std::vector<JsonValue> notices = backend.take_notices();
  if (!result) {
    // What the command told the user (an info bar, a dialog it wanted) often says why it
    // failed, so it goes with the failure rather than being dropped.
    std::string text = id + ": " + result.error();
    if (!notices.empty()) {
      auto listed = base::to_json(JsonValue(JsonArray(std::move(notices))));
      if (listed) text += "\nnotices: " + *listed;
    }
    return std::unexpected(std::move(text));
  }
  JsonObject answer{{"command", id}, {"result", std::move(*result)}};
  if (!notices.empty()) answer.set("notices", JsonArray(std::move(notices)));
  return answer;
}

ToolOutcome status(McpBackend& backend, const JsonObject&) {
  return backend.query("status", JsonObject{});
}

// The report describes the commands of this program, whatever the backend runs.
ToolOutcome parity(McpBackend&, const JsonObject&) {
  const std::vector<engine::CommandSpec> registry =
      engine::sorted_registry(engine::command_registry());
  return engine::parity_report(registry);
}

using Tool = ToolOutcome (*)(McpBackend&, const JsonObject&);

constexpr std::array<std::pair<std::string_view, Tool>, 9> kTools = {{
    {"list_commands", list_commands},
    {"run_command", run_command},
    {"list_folders", list_folders},
    {"list_messages", list_messages},
    {"read_message", read_message},
    {"select", select},
    {"search", search},
    {"status", status},
    {"parity", parity},
}};

}  // namespace

std::expected<JsonValue, ToolFailure> call_tool(McpBackend& backend, std::string_view name,
                                                const JsonValue& arguments) {
  static const JsonObject kNoArguments;
  const JsonObject* args = arguments.is_null() ? &kNoArguments : arguments.as_object();
  if (args == nullptr) return std::unexpected(ToolFailure{false, "`arguments` must be an object"});
  for (const auto& [tool_name, tool] : kTools) {
    if (tool_name != name) continue;
    auto outcome = tool(backend, *args);
    if (!outcome) return std::unexpected(ToolFailure{false, std::move(outcome.error())});
    return std::move(*outcome);
  }
  return std::unexpected(ToolFailure{true, {}});
}

}  // namespace qm::mcp
