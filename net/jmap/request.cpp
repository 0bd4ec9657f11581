#include "net/jmap/request.h"

#include "base/json_value_reader.h"

namespace qm::net::jmap {
namespace {

std::string text_or(const base::JsonValue* value, std::string fallback) {
  const std::string* text = value ? value->as_string() : nullptr;
  return text ? *text : fallback;
}

// The type and description of an error object, by the one rule of method and item errors.
std::pair<std::string, std::string> error_fields(const base::JsonValue& value) {
  if (value.as_object() == nullptr) return {"unknown", ""};
  return {text_or(value.find("type"), "unknown"), text_or(value.find("description"), "")};
}

}  // namespace

MethodCall new_method_call(std::string name, base::JsonValue arguments, std::string call_id) {
  return MethodCall{std::move(name), std::move(call_id), std::move(arguments)};
}

base::JsonValue jmap_request_body(const std::vector<MethodCall>& calls) {
  base::JsonArray capabilities = {"urn:ietf:params:jmap:core", "urn:ietf:params:jmap:mail"};
  base::JsonArray method_calls;
  bool submission = false;
  for (const MethodCall& call : calls) {
    submission = submission || call.name.starts_with("EmailSubmission/") ||
                 call.name.starts_with("Identity/");
    method_calls.push_back(base::JsonArray{call.name, call.arguments, call.call_id});
  }
  if (submission) capabilities.emplace_back("urn:ietf:params:jmap:submission");
  base::JsonObject body;
  body.set("methodCalls", std::move(method_calls));
  body.set("using", std::move(capabilities));
  return body;
}

std::optional<MethodResponse> parse_method_response(const base::JsonValue& entry) {
  const base::JsonArray* parts = entry.as_array();
  if (parts == nullptr || parts->size() < 3) return std::nullopt;
  const std::string* name = (*parts)[0].as_string();
  const std::string* call_id = (*parts)[2].as_string();
  if (name == nullptr || call_id == nullptr) return std::nullopt;
  return MethodResponse{*name, *call_id, (*parts)[1]};
}

std::expected<std::vector<MethodResponse>, NetError> read_jmap_api_response(
    const HttpResponse& response) {
  if (response.status < 200 || response.status > 299) {
    auto problem = base::read_json(response.body);
    if (problem && problem->as_object() && problem->find("type")) {
      return std::unexpected(
          jmap_error(text_or(problem->find("type"), ""), text_or(problem->find("detail"), "")));
    }
    return std::unexpected(http_error(response.status, body_excerpt(response.body)));
  }
  auto value = response_json(response);
  if (!value) return std::unexpected(std::move(value.error()));
  const base::JsonValue* list = value->find("methodResponses");
  if (list == nullptr || list->as_array() == nullptr)
    return std::unexpected(
        net_error(NetErrorKind::Protocol, "JMAP response without methodResponses"));
  std::vector<MethodResponse> responses;
  for (const base::JsonValue& entry : *list->as_array()) {
    if (auto r = parse_method_response(entry)) responses.push_back(std::move(*r));
  }
  return responses;
}

std::expected<std::vector<MethodResponse>, NetError> jmap_call(
    const JmapSession& session, const std::vector<MethodCall>& calls) {
  if (auto origin = check_credential_origin(session, session.api_url); !origin)
    return std::unexpected(std::move(origin.error()));
  auto response = http_post_json(
      session.http, session.api_url,
      {{"Authorization", jmap_authorization(session.credentials)}, {"Accept", "application/json"}},
      jmap_request_body(calls));
  if (!response) return std::unexpected(std::move(response.error()));
  auto checked = check_jmap_auth_status(std::move(*response));
  if (!checked) return std::unexpected(std::move(checked.error()));
  return read_jmap_api_response(*checked);
}

std::expected<base::JsonValue, NetError> jmap_call_method(const JmapSession& session,
                                                          std::string_view method,
                                                          base::JsonValue arguments) {
  std::vector<MethodCall> calls;
  calls.push_back(new_method_call(std::string(method), std::move(arguments), "c0"));
  auto responses = jmap_call(session, calls);
  if (!responses) return std::unexpected(std::move(responses.error()));
  for (MethodResponse& response : *responses) {
    if (response.call_id != "c0") continue;
    auto checked = check_method_error(std::move(response));
    if (!checked) return std::unexpected(std::move(checked.error()));
    return std::move(checked->arguments);
  }
  return std::unexpected(
      net_error(NetErrorKind::Protocol, "no response to " + std::string(method)));
}

base::JsonValue with_account_id(std::string_view account_id, base::JsonValue arguments) {
  if (base::JsonObject* object = arguments.as_object()) object->set("accountId", account_id);
  return arguments;
}

std::expected<MethodResponse, NetError> check_method_error(MethodResponse response) {
  if (response.name != "error") return response;
  auto [type, description] = error_fields(response.arguments);
  return std::unexpected(jmap_error(std::move(type), std::move(description)));
}

SetErrorEntry read_set_error(std::string id, const base::JsonValue& value) {
  auto [type, description] = error_fields(value);
  return SetErrorEntry{std::move(id), std::move(type), std::move(description)};
}

}  // namespace qm::net::jmap
