#include "net/oauth_token.h"

#include <time.h>

#include <limits>

#include "base/json_value_reader.h"
#include "net/number_text.h"

namespace qm::net {
namespace {

// A JSON number written as a plain non-negative integer (no sign, fraction or exponent).
std::optional<uint64_t> plain_integer(const base::JsonValue* value) {
  if (value == nullptr) return std::nullopt;
  return value->as_u64();
}

std::string joined_scopes(const OAuthProvider& provider) {
  std::string out;
  for (const auto& scope : provider.scopes) {
    if (!out.empty()) out += ' ';
    out += scope;
  }
  return out;
}

}  // namespace

uint64_t unix_now() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec < 0 ? 0 : static_cast<uint64_t>(ts.tv_sec);
}

std::optional<std::string> json_str_field(const base::JsonValue& value, std::string_view name) {
  const base::JsonValue* member = value.find(name);
  if (member == nullptr || member->as_string() == nullptr) return std::nullopt;
  return *member->as_string();
}

std::expected<void, NetError> require_https_endpoint(bool allow_plaintext_auth,
                                                     std::string_view url) {
  auto parsed = parse_url(url);
  if (!parsed) return std::unexpected(parsed.error());
  if (parsed->https || allow_plaintext_auth) return {};
  return std::unexpected(
      net_error(NetErrorKind::Plaintext, "OAuth endpoint " + std::string(url) + " is not https"));
}

NetError oauth_error_from_response(const HttpResponse& response) {
  if (auto json = base::read_json(response.body); json && json->as_object() != nullptr) {
    if (const base::JsonValue* error = json->find("error")) {
      const std::string* code = error->as_string();
      return oauth_error(code != nullptr ? *code : "unknown",
                         json_str_field(*json, "error_description").value_or(""));
    }
  }
  return http_error(response.status, body_excerpt(response.body));
}

std::expected<TokenResponse, NetError> parse_token_response(const base::JsonValue& value,
                                                            uint64_t now) {
  auto access = json_str_field(value, "access_token");
  if (!access)
    return std::unexpected(
        net_error(NetErrorKind::Protocol, "token response without access_token"));
  TokenResponse t;
  t.access_token = std::move(*access);
  std::optional<uint64_t> expires_in = plain_integer(value.find("expires_in"));
  if (!expires_in) {
    if (auto text = json_str_field(value, "expires_in")) expires_in = parse_decimal(*text);
  }
  if (expires_in) {
    t.expires_at = *expires_in > std::numeric_limits<uint64_t>::max() - now
                       ? std::numeric_limits<uint64_t>::max()
                       : now + *expires_in;
  }
  if (auto type = json_str_field(value, "token_type")) t.token_type = std::move(*type);
  t.refresh_token = json_str_field(value, "refresh_token");
  t.scope = json_str_field(value, "scope");
  t.id_token = json_str_field(value, "id_token");
  return t;
}

std::expected<TokenResponse, NetError> request_token(const HttpSettings& settings,
                                                     const OAuthProvider& provider,
                                                     const FormFields& fields) {
  if (auto ok =
          require_https_endpoint(settings.connection.allow_plaintext_auth, provider.token_endpoint);
      !ok) {
    return std::unexpected(ok.error());
  }
  FormFields form = fields;
  form.emplace_back("client_id", provider.client_id);
  if (provider.client_secret) form.emplace_back("client_secret", *provider.client_secret);
  auto response = http_post_form(settings, provider.token_endpoint, {}, form);
  if (!response) return std::unexpected(response.error());
  if (response->status < 200 || response->status > 299)
    return std::unexpected(oauth_error_from_response(*response));
  auto json = response_json(*response);
  if (!json) return std::unexpected(json.error());
  if (json->as_object() != nullptr && json->find("error") != nullptr)
    return std::unexpected(oauth_error_from_response(*response));
  return parse_token_response(*json, unix_now());
}

std::expected<TokenResponse, NetError> refresh_access_token(const HttpSettings& settings,
                                                            const OAuthProvider& provider,
                                                            std::string_view refresh_token) {
  auto token = request_token(
      settings, provider,
      {{"grant_type", "refresh_token"}, {"refresh_token", std::string(refresh_token)}});
  if (token && !token->refresh_token) token->refresh_token = std::string(refresh_token);
  return token;
}

std::expected<DeviceAuthorization, NetError> start_device_authorization(
    const HttpSettings& settings, const OAuthProvider& provider) {
  if (!provider.device_authorization_endpoint) {
    return std::unexpected(net_error(NetErrorKind::Unsupported,
                                     provider.name + " has no device authorization endpoint"));
  }
  const std::string& endpoint = *provider.device_authorization_endpoint;
  if (auto ok = require_https_endpoint(settings.connection.allow_plaintext_auth, endpoint); !ok)
    return std::unexpected(ok.error());
  FormFields form = {{"client_id", provider.client_id}, {"scope", joined_scopes(provider)}};
  if (provider.client_secret) form.emplace_back("client_secret", *provider.client_secret);
  auto response = http_post_form(settings, endpoint, {}, form);
  if (!response) return std::unexpected(response.error());
  if (response->status < 200 || response->status > 299)
    return std::unexpected(oauth_error_from_response(*response));
  auto json = response_json(*response);
  if (!json) return std::unexpected(json.error());
  auto missing = [](std::string_view member) {
    return std::unexpected(
        net_error(NetErrorKind::Protocol, "device response without " + std::string(member)));
  };
  DeviceAuthorization d;
  auto device_code = json_str_field(*json, "device_code");
  if (!device_code) return missing("device_code");
  auto user_code = json_str_field(*json, "user_code");
  if (!user_code) return missing("user_code");
  auto uri = json_str_field(*json, "verification_uri");
  if (!uri) uri = json_str_field(*json, "verification_url");
  if (!uri) return missing("verification_uri");
  d.device_code = std::move(*device_code);
  d.user_code = std::move(*user_code);
  d.verification_uri = std::move(*uri);
  d.verification_uri_complete = json_str_field(*json, "verification_uri_complete");
  d.expires_in = plain_integer(json->find("expires_in")).value_or(600);
  d.interval = std::max<uint64_t>(plain_integer(json->find("interval")).value_or(5), 1);
  return d;
}

DevicePoll poll_device_token(const HttpSettings& settings, const OAuthProvider& provider,
                             std::string_view device_code) {
  auto token = request_token(settings, provider,
                             {{"grant_type", "urn:ietf:params:oauth:grant-type:device_code"},
                              {"device_code", std::string(device_code)}});
  if (token) return std::move(*token);
  const NetError& e = token.error();
  if (e.kind == NetErrorKind::OAuth && e.text == "authorization_pending") return DevicePending{};
  if (e.kind == NetErrorKind::OAuth && e.text == "slow_down") return DeviceSlowDown{};
  return e;
}

}  // namespace qm::net
