#pragma once

// OAuth 2.0 providers: their endpoints, the client registration to present, the scopes
// to ask for and the extra parameters of their authorization URL.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/record.h"
#include "net/net_error.h"

namespace qm::net {

struct OAuthProvider {
  std::string id;  // how the account commands pick it ("google")
  std::string name;
  std::string authorization_endpoint;
  std::string token_endpoint;
  std::optional<std::string> device_authorization_endpoint;  // none: no device sign-in
  std::string client_id;                     // the user's registration; sent with every request
  std::optional<std::string> client_secret;  // sent only when present
  std::vector<std::string> scopes;           // joined with blanks when sent
  std::vector<std::string> domains;          // mail domains it serves, for listings
  std::vector<std::pair<std::string, std::string>> extra_auth_params;

  friend bool operator==(const OAuthProvider&, const OAuthProvider&) = default;
};

// A JSON array of provider objects: every key may be missing, unknown keys are
// skipped, a key given twice fails, the two optional texts may be null. Any fault fails
// the whole list with InvalidInput "OAuth provider list: {reader's text}".
std::expected<std::vector<OAuthProvider>, NetError> parse_oauth_providers(std::string_view text);

// The built-in list (one provider, without a client registration). Never fails: a
// reading fault is logged and gives an empty list.
std::vector<OAuthProvider> bundled_oauth_providers();

}  // namespace qm::net

namespace qm::base {
template <>
const StoredType& stored_type<net::OAuthProvider>();
}
