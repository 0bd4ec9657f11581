#include "net/oauth_provider.h"

#include "base/log.h"

namespace qm::base {

template <>
const StoredType& stored_type<net::OAuthProvider>() {
  using net::OAuthProvider;
  static const Record<OAuthProvider> type(
      "OAuthProvider",
      {
          field<&OAuthProvider::id>("id"),
          field<&OAuthProvider::name>("name"),
          field<&OAuthProvider::authorization_endpoint>("authorization_endpoint"),
          field<&OAuthProvider::token_endpoint>("token_endpoint"),
          field<&OAuthProvider::device_authorization_endpoint>("device_authorization_endpoint"),
          field<&OAuthProvider::client_id>("client_id"),
          field<&OAuthProvider::client_secret>("client_secret"),
          field<&OAuthProvider::scopes>("scopes"),
          field<&OAuthProvider::domains>("domains"),
          field<&OAuthProvider::extra_auth_params>("extra_auth_params"),
      },
      kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base

namespace qm::net {
namespace {

constexpr std::string_view kBundledProviders = R"([
  {
    "id": "google",
    "name": "Google",
    "authorization_endpoint": "https://accounts.google.com/o/oauth2/v2/auth",
    "token_endpoint": "https://oauth2.googleapis.com/token",
    "device_authorization_endpoint": null,
    "client_id": "",
    "client_secret": null,
    "scopes": ["https://mail.google.com/"],
    "domains": ["gmail.com", "googlemail.com"],
    "extra_auth_params": [["access_type", "offline"], ["prompt", "consent"]]
  }
]
)";

}  // namespace

std::expected<std::vector<OAuthProvider>, NetError> parse_oauth_providers(std::string_view text) {
  auto list = base::read_stored_text<std::vector<OAuthProvider>>(text);
  if (!list) {
    return std::unexpected(
        net_error(NetErrorKind::InvalidInput, "OAuth provider list: " + list.error().text()));
  }
  return std::move(*list);
}

std::vector<OAuthProvider> bundled_oauth_providers() {
  auto list = parse_oauth_providers(kBundledProviders);
  if (!list) {
    base::log_error("quillmere_net::oauth", "bundled OAuth provider list: {}",
                    format_net_error(list.error()));
    return {};
  }
  return std::move(*list);
}

}  // namespace qm::net
