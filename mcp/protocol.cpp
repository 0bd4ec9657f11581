#include "mcp/protocol.h"

#include <array>

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "base/version.h"
#include "mcp/backend.h"
#include "mcp/call_tool.h"
#include "mcp/tool_definitions.h"

namespace qm::mcp {
namespace {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

constexpr std::array<std::string_view, 3> kProtocolVersions = {"2025-06-18", "2025-03-26",
                                                               "2024-11-05"};

std::string compact(const JsonValue& answer) {
  // Answers are shallow objects around scalars and texts; they always write.
  return base::to_json(answer).value_or(std::string());
}

bool is_id(const JsonValue& id) {
  return id.as_string() != nullptr || id.is_number();
}

JsonValue initialize_result(const McpBackend& backend, const JsonValue& params) {
  std::string_view version = kDefaultProtocolVersion;
  if (const JsonValue* asked = params.find("protocolVersion")) {
    if (const std::string* text = asked->as_string()) {
      for (std::string_view known : kProtocolVersions) {
        if (*text == known) version = known;
      }
    }
  }
  return JsonObject{
      {"capabilities", JsonObject{{"tools", JsonObject{{"listChanged", false}}}}},
      {"instructions",
       "Quillmere mail client (" + backend.describe() +
           "). Everything Quillmere can do is a command: list_commands shows them, run_command "
           "runs one by id. list_folders / list_messages / read_message read mail; select picks "
           "the folder and message commands act on; search filters the list. Mail is synthetic "
           "in the sample mailbox; in a real profile, commands change real data (undo with "
           "app.undo)."},
      {"protocolVersion", version},
      {"serverInfo",
       JsonObject{
           {"name", "quillmere"}, {"title", "Quillmere"}, {"version", base::version_number()}}}};
}

JsonValue text_result(std::string text, bool is_error) {
  return JsonObject{{"content", JsonArray{JsonObject{{"text", std::move(text)}, {"type", "text"}}}},
                    {"isError", is_error}};
}

std::expected<JsonValue, RpcError> tools_call(McpBackend& backend, const JsonValue& params) {
  const JsonValue* name = params.find("name");
  if (name == nullptr || name->as_string() == nullptr)
    return std::unexpected(RpcError{kInvalidParams, "`name` (string) is required"});
  const JsonValue* arguments = params.find("arguments");
  auto outcome = call_tool(backend, *name->as_string(), arguments ? *arguments : JsonValue());
  if (!outcome) {
    if (outcome.error().unknown_tool)
      return std::unexpected(RpcError{kInvalidParams, "unknown tool: " + *name->as_string()});
    return text_result(std::move(outcome.error().text), true);
  }
  auto text = base::to_json(*outcome, base::JsonStyle::Indented);
  if (!text) return text_result(std::move(text.error().message), true);
  return text_result(std::move(*text), false);
}

}  // namespace

JsonValue rpc_error(JsonValue id, int64_t code, std::string_view message) {
  return JsonObject{{"error", JsonObject{{"code", code}, {"message", message}}},
                    {"id", std::move(id)},
                    {"jsonrpc", "2.0"}};
}

std::string too_long_answer() {
  return compact(rpc_error(nullptr, kInvalidRequest,
                           "request larger than " + std::to_string(kMaxRequestBytes) + " bytes"));
}

std::optional<std::string> handle_mcp_line(McpBackend& backend, std::string_view line) {
  if (!base::is_valid_utf8(line))
    return compact(rpc_error(nullptr, kParseError, "parse error: the line is not UTF-8"));
  const std::string_view text = base::trim_white_space(line);
  if (text.empty()) return std::nullopt;
  auto message = base::read_json(text);
  if (!message)
    return compact(rpc_error(nullptr, kParseError, "parse error: " + message.error().text()));
  const JsonArray* batch = message->as_array();
  if (batch == nullptr) {
    auto answer = handle_mcp_message(backend, *message);
    if (!answer) return std::nullopt;
    return compact(*answer);
  }
  if (batch->empty()) return compact(rpc_error(nullptr, kInvalidRequest, "empty batch"));
  JsonArray answers;
  for (const JsonValue& element : *batch) {
    if (auto answer = handle_mcp_message(backend, element)) answers.push_back(std::move(*answer));
  }
  if (answers.empty()) return std::nullopt;
  return compact(JsonValue(std::move(answers)));
}

std::optional<JsonValue> handle_mcp_message(McpBackend& backend, const JsonValue& message) {
  const JsonObject* request = message.as_object();
  if (request == nullptr)
    return rpc_error(nullptr, kInvalidRequest, "a message must be a JSON object");
  const JsonValue* id = request->find("id");
  const JsonValue* method = request->find("method");
  if (method == nullptr || method->as_string() == nullptr) {
    // A response from the client to a request of ours; we send none, so it is dropped.
    if (request->contains("result") || request->contains("error")) return std::nullopt;
    return rpc_error(id != nullptr && is_id(*id) ? *id : JsonValue(), kInvalidRequest,
                     "`method` (string) is required");
  }
  if (id == nullptr) return std::nullopt;  // a notification: nothing to answer or do
  if (!is_id(*id)) return rpc_error(nullptr, kInvalidRequest, "`id` must be a string or a number");
  const JsonValue* jsonrpc = request->find("jsonrpc");
  if (jsonrpc == nullptr || jsonrpc->as_string() == nullptr || *jsonrpc->as_string() != "2.0")
    return rpc_error(*id, kInvalidRequest, "`jsonrpc` must be \"2.0\"");
  const JsonValue* params = request->find("params");
  if (params != nullptr && !params->is_null() && params->as_object() == nullptr)
    return rpc_error(*id, kInvalidParams, "`params` must be an object");
  auto result = dispatch_mcp_method(backend, *method->as_string(), params ? *params : JsonValue());
  if (!result) return rpc_error(*id, result.error().code, result.error().message);
  return JsonObject{{"id", *id}, {"jsonrpc", "2.0"}, {"result", std::move(*result)}};
}

std::expected<JsonValue, RpcError> dispatch_mcp_method(McpBackend& backend, std::string_view method,
                                                       const JsonValue& params) {
  if (method == "initialize") return initialize_result(backend, params);
  if (method == "ping") return JsonObject{};
  if (method == "tools/list") return JsonObject{{"tools", tool_definitions()}};
  if (method == "tools/call") return tools_call(backend, params);
  if (method == "prompts/list") return JsonObject{{"prompts", JsonArray{}}};
  if (method == "resources/list") return JsonObject{{"resources", JsonArray{}}};
  if (method == "resources/templates/list") return JsonObject{{"resourceTemplates", JsonArray{}}};
  return std::unexpected(RpcError{kMethodNotFound, "method not found: " + std::string(method)});
}

}  // namespace qm::mcp
