#pragma once

// The tool server's protocol: JSON-RPC 2.0 messages of the Model Context Protocol, one
// per line. This layer validates each message, answers initialize, ping and the list
// methods, and hands tool calls to call_tool; it keeps no state between lines.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"

namespace qm::mcp {

class McpBackend;

// The most bytes of one request line, its line feed not counted.
inline constexpr size_t kMaxRequestBytes = 4194304;

// The protocol version answered when the client asks for none that is known.
inline constexpr std::string_view kDefaultProtocolVersion = "2025-06-18";

// JSON-RPC error codes.
inline constexpr int64_t kParseError = -32700;
inline constexpr int64_t kInvalidRequest = -32600;
inline constexpr int64_t kMethodNotFound = -32601;
inline constexpr int64_t kInvalidParams = -32602;

struct RpcError {
  int64_t code = 0;
  std::string message;
};

// {"error": {"code", "message"}, "id", "jsonrpc": "2.0"}.
base::JsonValue rpc_error(base::JsonValue id, int64_t code, std::string_view message);

// The answer to one line of input (without its line feed) in compact JSON, or none when
// the line asks for no answer (blank lines, notifications, client responses). Any bytes
// are accepted: a line that is not UTF-8 or not JSON is answered with a parse error.
std::optional<std::string> handle_mcp_line(McpBackend& backend, std::string_view line);

// The answer to a line longer than kMaxRequestBytes, in compact JSON.
std::string too_long_answer();

// The answer to one message (a whole line or one element of a batch), or none.
std::optional<base::JsonValue> handle_mcp_message(McpBackend& backend,
                                                  const base::JsonValue& message);

// Runs one method with its params (an object or null): the value for `result`, or the
// error to answer with.
std::expected<base::JsonValue, RpcError> dispatch_mcp_method(McpBackend& backend,
                                                             std::string_view method,
                                                             const base::JsonValue& params);

}  // namespace qm::mcp
