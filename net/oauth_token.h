#pragma once

// Requests to an OAuth 2.0 provider's token and device endpoints: the code exchange,
// the refresh grant and the device-code flow (RFC 8628), and the reading of their
// answers. Secrets go only into request bodies, never into error texts.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json_value.h"
#include "net/http_client.h"
#include "net/oauth_provider.h"

namespace qm::net {

struct TokenResponse {
  std::string access_token;
  std::optional<uint64_t> expires_at;  // Unix seconds
  std::string token_type = "Bearer";
  std::optional<std::string> refresh_token;
  std::optional<std::string> scope;
  std::optional<std::string> id_token;

  friend bool operator==(const TokenResponse&, const TokenResponse&) = default;
};

struct DeviceAuthorization {
  std::string device_code;
  std::string user_code;
  std::string verification_uri;
  std::optional<std::string> verification_uri_complete;
  uint64_t expires_in = 600;  // seconds
  uint64_t interval = 5;      // seconds, at least 1

  friend bool operator==(const DeviceAuthorization&, const DeviceAuthorization&) = default;
};

// One device-code poll: the tokens, "not yet", "poll more slowly", or a failure.
struct DevicePending {};
struct DeviceSlowDown {};
using DevicePoll = std::variant<TokenResponse, DevicePending, DeviceSlowDown, NetError>;

// The system clock in whole Unix seconds; 0 before 1970.
uint64_t unix_now();

// The member's text when `value` is an object and the member a string.
std::optional<std::string> json_str_field(const base::JsonValue& value, std::string_view name);

// Succeeds for an https URL, and for an http one when plain-text credentials are
// allowed; otherwise the parse error or Plaintext "OAuth endpoint {url} is not https".
std::expected<void, NetError> require_https_endpoint(bool allow_plaintext_auth,
                                                     std::string_view url);

// The error a provider's answer stands for: OAuth with its "error" and
// "error_description", or else Http with the status and the start of the body.
NetError oauth_error_from_response(const HttpResponse& response);

// Protocol "token response without access_token" unless "access_token" is a string.
std::expected<TokenResponse, NetError> parse_token_response(const base::JsonValue& value,
                                                            uint64_t now);

// POSTs the fields, then client_id and client_secret (when the provider has one), to
// the token endpoint. A success status whose JSON holds "error" is still an error.
std::expected<TokenResponse, NetError> request_token(const HttpSettings& settings,
                                                     const OAuthProvider& provider,
                                                     const FormFields& fields);

// The refresh grant; a response without a refresh token keeps the one that was sent.
std::expected<TokenResponse, NetError> refresh_access_token(const HttpSettings& settings,
                                                            const OAuthProvider& provider,
                                                            std::string_view refresh_token);

// Starts a device-code sign-in; Unsupported "{name} has no device authorization
// endpoint" when the provider offers none.
std::expected<DeviceAuthorization, NetError> start_device_authorization(
    const HttpSettings& settings, const OAuthProvider& provider);

// One poll of the token endpoint with the device code.
DevicePoll poll_device_token(const HttpSettings& settings, const OAuthProvider& provider,
                             std::string_view device_code);

}  // namespace qm::net
