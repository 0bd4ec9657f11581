#pragma once

// The sign-in record and the SASL mechanisms that the IMAP, SMTP and POP3 clients share:
// recognising a configured mechanism, the automatic choice among those a server offers,
// the initial client response of each mechanism and the answer to a further challenge.
// Pure functions; the protocol clients frame and Base64-encode what these return.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/account.h"
#include "net/net_error.h"

namespace qm::net {

// What a client signs in with: a password, or an OAuth 2.0 access token. The secret is
// never logged or shown.
struct Credential {
  model::CredentialKind kind = model::CredentialKind::Password;
  std::string username;
  std::string secret;  // the password or the access token

  friend bool operator==(const Credential&, const Credential&) = default;
};

// The order is fixed: it is the order of preference within each credential kind.
enum class SaslMechanism : uint8_t { Plain, Login, XOAuth2, OAuthBearer };

// "PLAIN", "LOGIN", "XOAUTH2" or "OAUTHBEARER", as sent on the wire.
std::string_view sasl_wire_name(SaslMechanism mechanism);

// The mechanism an account's `auth` setting names: the text without surrounding white
// space, compared with the wire names ignoring ASCII case. Nothing for an empty text or
// any other name.
std::optional<SaslMechanism> parse_sasl_mechanism(std::string_view text);

// The automatic choice among the names a server offers: PLAIN, then LOGIN for a password;
// XOAUTH2, then OAUTHBEARER for an access token. The server's order does not matter.
std::optional<SaslMechanism> preferred_sasl_mechanism(model::CredentialKind kind,
                                                      std::span<const std::string> offered);

// NUL, user name, NUL, password (the authorization identity is always empty).
std::string plain_response(std::string_view username, std::string_view password);

// The OAUTHBEARER message (RFC 7628) with the user name's "=" and "," escaped.
std::string oauthbearer_response(std::string_view username, std::string_view host, uint16_t port,
                                 std::string_view access_token);

// The initial client response before Base64 encoding; nothing for LOGIN (the protocol
// client runs that exchange itself) and when the credential's kind does not fit the
// mechanism. `host` and `port` are the server's and used by OAUTHBEARER only.
std::optional<std::string> sasl_initial_response(SaslMechanism mechanism,
                                                 const Credential& credential,
                                                 std::string_view host, uint16_t port);

// The line a client sends when the server challenges again after the initial response:
// "*" (cancel) for PLAIN and LOGIN, an empty line for XOAUTH2, "AQ==" for OAUTHBEARER.
std::string_view sasl_challenge_answer(SaslMechanism mechanism);

// At most this many further challenges are answered in one login; the next one fails it
// with sasl_challenge_loop_error().
inline constexpr int kMaxSaslChallengeAnswers = 4;

// Protocol "the server keeps sending SASL challenges".
NetError sasl_challenge_loop_error();

}  // namespace qm::net
