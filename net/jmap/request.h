#pragma once

// JMAP API requests (RFC 8620 section 3): method calls wrapped in one request posted to
// the session's API URL, the method responses read back, and the protocol's error
// objects: problem details of a failed request, method-level errors and the per-item
// errors of set methods.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "net/http_client.h"
#include "net/jmap/session.h"
#include "net/net_error.h"

namespace qm::net::jmap {

struct MethodCall {
  std::string name;  // such as "Email/get"
  std::string call_id;
  base::JsonValue arguments;
};

struct MethodResponse {
  std::string name;
  std::string call_id;
  base::JsonValue arguments;

  friend bool operator==(const MethodResponse&, const MethodResponse&) = default;
};

struct SetErrorEntry {
  std::string id;
  std::string type;
  std::string description;

  friend bool operator==(const SetErrorEntry&, const SetErrorEntry&) = default;
};

MethodCall new_method_call(std::string name, base::JsonValue arguments, std::string call_id);

// {"methodCalls": [[name, arguments, call id], …], "using": [capabilities]}: core and
// mail, and submission when a call's name begins with "EmailSubmission/" or "Identity/".
base::JsonValue jmap_request_body(const std::vector<MethodCall>& calls);

// Posts the calls in one request; the responses in the answer's order (entries that are
// not [text, any, text] are dropped). Errors: the transport's, Auth for 401 and 403, and
// those of read_jmap_api_response.
std::expected<std::vector<MethodResponse>, NetError> jmap_call(
    const JmapSession& session, const std::vector<MethodCall>& calls);

// The answer to an API request read: Jmap {type, detail} for a failed request with a
// problem object, Http for any other failed status, Protocol "invalid JSON from {}: {}" or
// "JMAP response without methodResponses" for a successful one that cannot be read.
std::expected<std::vector<MethodResponse>, NetError> read_jmap_api_response(
    const HttpResponse& response);

// One call with the id "c0": the arguments of the first response with that id. Errors:
// jmap_call's, Protocol "no response to {method}", and check_method_error's.
std::expected<base::JsonValue, NetError> jmap_call_method(const JmapSession& session,
                                                          std::string_view method,
                                                          base::JsonValue arguments);

// The arguments with "accountId" set (replaced when present); other values unchanged.
base::JsonValue with_account_id(std::string_view account_id, base::JsonValue arguments);

// A response named "error" is Jmap with its type ("unknown" unless a text) and description.
std::expected<MethodResponse, NetError> check_method_error(MethodResponse response);

// One member of notCreated, notUpdated or notDestroyed.
SetErrorEntry read_set_error(std::string id, const base::JsonValue& value);

// [name, arguments, call id, …] as a response; nothing for any other shape.
std::optional<MethodResponse> parse_method_response(const base::JsonValue& entry);

}  // namespace qm::net::jmap
