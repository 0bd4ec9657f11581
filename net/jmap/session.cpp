#include "net/jmap/session.h"

#include <fmt/core.h>

#include "base/base64.h"
#include "base/unicode.h"
#include "net/placeholders.h"

namespace qm::net::jmap {
namespace {

std::string text_member(const base::JsonObject& object, std::string_view name) {
  const base::JsonValue* value = object.find(name);
  const std::string* text = value ? value->as_string() : nullptr;
  return text ? *text : std::string();
}

NetError origin_error(const ParsedUrl& url, const ParsedUrl& origin) {
  return net_error(NetErrorKind::Protocol,
                   fmt::format("refusing to send credentials to {}: the JMAP session came from {}",
                               url_origin(url), url_origin(origin)));
}

}  // namespace

std::expected<JmapSessionFields, NetError> parse_jmap_session(const base::JsonValue& value) {
  const base::JsonObject* object = value.as_object();
  const base::JsonValue* primary = object ? object->find("primaryAccounts") : nullptr;
  const base::JsonValue* mail =
      primary && primary->as_object() ? primary->find("urn:ietf:params:jmap:mail") : nullptr;
  if (mail == nullptr || mail->as_string() == nullptr)
    return std::unexpected(
        net_error(NetErrorKind::Protocol, "JMAP session has no primary mail account"));
  const base::JsonValue* api = object->find("apiUrl");
  if (api == nullptr || api->as_string() == nullptr)
    return std::unexpected(net_error(NetErrorKind::Protocol, "JMAP session has no apiUrl"));
  JmapSessionFields fields;
  fields.account_id = *mail->as_string();
  fields.api_url = *api->as_string();
  fields.username = text_member(*object, "username");
  fields.download_url = text_member(*object, "downloadUrl");
  fields.upload_url = text_member(*object, "uploadUrl");
  fields.event_source_url = text_member(*object, "eventSourceUrl");
  fields.state = text_member(*object, "state");
  if (const base::JsonValue* caps = object->find("capabilities"); caps && caps->as_object()) {
    for (const auto& member : *caps->as_object()) fields.capabilities.push_back(member.first);
  }
  fields.session_object = *object;
  return fields;
}

std::string absolute_session_url(const ParsedUrl& base, std::string_view text) {
  if (text.empty() || text.find("://") != std::string_view::npos) return std::string(text);
  auto resolved = resolve_url(base, text);
  if (!resolved) return std::string(text);
  return url_text(*resolved);
}

std::string jmap_authorization(const JmapCredentials& credentials) {
  if (const auto* password = std::get_if<JmapPassword>(&credentials))
    return "Basic " + base::base64_encode(password->username + ":" + password->password);
  return "Bearer " + std::get<JmapToken>(credentials).access_token;
}

std::expected<HttpResponse, NetError> check_jmap_auth_status(HttpResponse response) {
  if (response.status == 401 || response.status == 403) {
    return std::unexpected(net_error(NetErrorKind::Auth, fmt::format("HTTP {}: {}", response.status,
                                                                     body_excerpt(response.body))));
  }
  return response;
}

std::string expand_url_template(std::string_view template_text,
                                const std::vector<std::pair<std::string, std::string>>& values) {
  std::string out(template_text);
  for (const auto& [name, value] : values)
    replace_placeholder(out, "{" + name + "}", percent_encode(value));
  return out;
}

bool has_submission_extension(const JmapSession& session, std::string_view name) {
  const base::JsonValue* node = session.session_object.find("accounts");
  for (std::string_view key :
       {std::string_view(session.account_id), std::string_view("accountCapabilities"),
        std::string_view("urn:ietf:params:jmap:submission"),
        std::string_view("submissionExtensions")}) {
    if (node == nullptr || node->as_object() == nullptr) return false;
    node = node->find(key);
  }
  if (node == nullptr || node->as_object() == nullptr) return false;
  for (const auto& member : *node->as_object()) {
    if (base::equals_ignore_ascii_case(member.first, name)) return true;
  }
  return false;
}

std::expected<void, NetError> check_credential_origin(const JmapSession& session,
                                                      std::string_view url) {
  auto parsed = parse_url(url);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  if (!same_origin(*parsed, session.origin))
    return std::unexpected(origin_error(*parsed, session.origin));
  return {};
}

std::expected<JmapSession, NetError> jmap_fetch_session(std::string_view url,
                                                        const JmapCredentials& credentials,
                                                        const HttpSettings& settings) {
  auto configured = parse_url(url);
  if (!configured) return std::unexpected(std::move(configured.error()));
  if (configured->path == "/") configured->path = "/.well-known/jmap";
  auto response = http_request(
      settings, "GET", url_text(*configured),
      {{"Authorization", jmap_authorization(credentials)}, {"Accept", "application/json"}},
      std::nullopt);
  if (!response) return std::unexpected(std::move(response.error()));
  auto checked = check_jmap_auth_status(std::move(*response));
  if (!checked) return std::unexpected(std::move(checked.error()));
  auto value = response_json(*checked);
  if (!value) return std::unexpected(std::move(value.error()));
  auto fields = parse_jmap_session(*value);
  if (!fields) return std::unexpected(std::move(fields.error()));
  auto base = parse_url(checked->url);
  if (!base) return std::unexpected(std::move(base.error()));

  JmapSession session;
  session.http = settings;
  session.username = std::move(fields->username);
  session.api_url = absolute_session_url(*base, fields->api_url);
  session.download_url = absolute_session_url(*base, fields->download_url);
  session.upload_url = absolute_session_url(*base, fields->upload_url);
  session.event_source_url = absolute_session_url(*base, fields->event_source_url);
  session.state = std::move(fields->state);
  session.account_id = std::move(fields->account_id);
  session.capabilities = std::move(fields->capabilities);
  session.session_object = std::move(fields->session_object);
  session.credentials = credentials;
  session.origin = std::move(*base);
  // An API URL at another origin makes the account unusable; refuse it at once. One that
  // does not parse fails each request instead.
  if (auto api = parse_url(session.api_url); api && !same_origin(*api, session.origin))
    return std::unexpected(origin_error(*api, session.origin));
  return session;
}

}  // namespace qm::net::jmap
