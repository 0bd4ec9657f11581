#pragma once

// The JSON answers of the account commands about an OAuth sign-in and a connection test.

#include <optional>
#include <string>

#include "base/json_value.h"
#include "model/ids.h"

namespace qm::engine {

// An account's OAuth sign-in as far as its answer shows it.
struct OAuthSignInState {
  std::string provider;
  std::string flow;    // "browser" or "device"
  std::string status;  // "starting", "waiting", "cancelled", …
  std::optional<std::string> user_code;
  std::optional<std::string> verification_uri;
  std::optional<std::string> verification_uri_complete;
  std::optional<std::string> auth_url;
  std::optional<std::string> error;

  friend bool operator==(const OAuthSignInState&, const OAuthSignInState&) = default;
};

// {"account", "authUrl", "error", "flow", "provider", "status", "userCode",
// "verificationUri", "verificationUriComplete"}; absent texts are null.
base::JsonValue oauth_status_json(const OAuthSignInState& state, model::AccountId account);

// The account status object of a connection test with `ok` added: true when
// `incomingOk` is true and `outgoingOk` is true or null. Anything but an object comes
// back unchanged.
base::JsonValue account_test_result_json(base::JsonValue status);

}  // namespace qm::engine
