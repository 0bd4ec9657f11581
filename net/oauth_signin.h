#pragma once

// The pieces of a browser sign-in with PKCE (RFC 7636, S256): the verifier and its
// challenge, a random state, the authorization URL, a one-shot HTTP listener on
// 127.0.0.1 that receives the browser's redirect, and the check of that redirect.
// The sign-in job strings them together and exchanges the code with request_token.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/duration.h"
#include "net/net_error.h"
#include "net/oauth_provider.h"
#include "net/random.h"
#include "net/socket.h"

namespace qm::net {

struct PkcePair {
  std::string verifier;   // 43 characters: base64url of 32 random bytes
  std::string challenge;  // 43 characters: base64url of the verifier's SHA-256
};

struct LoopbackListener {
  Socket socket;  // listening on 127.0.0.1:port
  uint16_t port = 0;
};

std::string pkce_challenge(std::string_view verifier);
std::expected<PkcePair, NetError> new_pkce_pair();
// 22 characters: base64url of 16 random bytes.
std::expected<std::string, NetError> new_oauth_state();

// The provider's authorization endpoint with response_type, client_id, redirect_uri,
// scope, state, code_challenge, code_challenge_method, login_hint (when given) and the
// provider's extra parameters. The endpoint must be https unless plain-text
// credentials are allowed, as for the token endpoint.
std::expected<std::string, NetError> authorization_url(const OAuthProvider& provider,
                                                       std::string_view redirect_uri,
                                                       const PkcePair& pkce, std::string_view state,
                                                       std::optional<std::string_view> login_hint,
                                                       bool allow_plaintext_auth = false);

// A listening socket on 127.0.0.1 with a port chosen by the system.
std::expected<LoopbackListener, NetError> bind_loopback_listener();

// Waits up to `timeout` for the browser's redirect and returns its request target.
// Requests without "code=" or "error=" get 404, those without the expected state 400,
// and the wait goes on; a silent or broken connection is dropped after 10 seconds.
// Timeout "waiting for the browser sign-in" when nothing came.
std::expected<std::string, NetError> poll_loopback_redirect(LoopbackListener& listener,
                                                            Duration timeout,
                                                            std::string_view expected_state);

// The query of a request target as decoded pairs, in order ("+" is a blank).
std::vector<std::pair<std::string, std::string>> parse_query_pairs(std::string_view target);

// The authorization code of a redirect; OAuth with the provider's error, OAuth
// "invalid_state" when the first state differs, Protocol "redirect without an
// authorization code".
std::expected<std::string, NetError> check_redirect(std::string_view target,
                                                    std::string_view expected_state);

}  // namespace qm::net
