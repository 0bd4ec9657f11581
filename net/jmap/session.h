#pragma once

// The JMAP session resource (RFC 8620 section 2) and what every JMAP exchange shares: the
// Authorization header, the treatment of HTTP 401 and 403, URL templates, and the rule
// that credentials go only to the origin that served the session resource.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/json_value.h"
#include "net/http_client.h"
#include "net/net_error.h"
#include "net/url.h"

namespace qm::net::jmap {

struct JmapPassword {
  std::string username;
  std::string password;
};
struct JmapToken {
  std::string access_token;
};
using JmapCredentials = std::variant<JmapPassword, JmapToken>;

struct JmapSession {
  HttpSettings http;
  std::string username;
  std::string api_url;           // absolute
  std::string download_url;      // absolute template; empty when absent
  std::string upload_url;        // absolute template; empty when absent
  std::string event_source_url;  // absolute template; empty when absent
  std::string state;
  std::string account_id;                 // the primary mail account
  std::vector<std::string> capabilities;  // member names, ascending
  base::JsonObject session_object;        // the whole resource
  JmapCredentials credentials;
  ParsedUrl origin;  // the URL that served the resource; credentials go to its origin only
};

// The fields of a session resource, URLs as the server wrote them.
struct JmapSessionFields {
  std::string username;
  std::string api_url;
  std::string download_url;
  std::string upload_url;
  std::string event_source_url;
  std::string state;
  std::string account_id;
  std::vector<std::string> capabilities;
  base::JsonObject session_object;
};

// GETs the resource ("/.well-known/jmap" when the URL has no path), reads it and makes its
// URLs absolute against the URL that answered. Errors: the transport's; Auth "HTTP {}: {}"
// for 401 and 403; Protocol "invalid JSON from {}: {}", those of parse_jmap_session, and
// that of check_credential_origin for the API URL.
std::expected<JmapSession, NetError> jmap_fetch_session(std::string_view url,
                                                        const JmapCredentials& credentials,
                                                        const HttpSettings& settings);

// Protocol "JMAP session has no primary mail account" or "JMAP session has no apiUrl";
// other members that are missing or of another type read as empty.
std::expected<JmapSessionFields, NetError> parse_jmap_session(const base::JsonValue& value);

// Empty stays empty, a text holding "://" stays as written, anything else is resolved
// against `base` (unchanged when that fails).
std::string absolute_session_url(const ParsedUrl& base, std::string_view text);

// "Basic " and Base64 of "user:password", or "Bearer " and the token.
std::string jmap_authorization(const JmapCredentials& credentials);

// Auth "HTTP {status}: {first 500 characters of the body}" for 401 and 403.
std::expected<HttpResponse, NetError> check_jmap_auth_status(HttpResponse response);

// Every "{name}" of the pairs replaced by the percent-encoded value; other braces stay.
std::string expand_url_template(std::string_view template_text,
                                const std::vector<std::pair<std::string, std::string>>& values);

// Whether the account's submission capability lists `name` (ASCII case ignored) among its
// submissionExtensions.
bool has_submission_extension(const JmapSession& session, std::string_view name);

// Credentials go only where the session came from: the URL must share scheme, host and
// port with the URL that served the session. Otherwise Protocol "refusing to send
// credentials to {origin}: the JMAP session came from {origin}"; a URL that does not parse
// gives parse_url's error.
std::expected<void, NetError> check_credential_origin(const JmapSession& session,
                                                      std::string_view url);

}  // namespace qm::net::jmap
