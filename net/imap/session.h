#pragma once

// Opening and closing IMAP sessions: the greeting, capabilities, STARTTLS, login with the
// LOGIN command or AUTHENTICATE and a SASL mechanism, ENABLE and LOGOUT.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "model/account.h"
#include "net/connection.h"
#include "net/imap/client.h"
#include "net/net_error.h"
#include "net/sasl.h"

namespace qm::net::imap {

// Connects, reads the greeting (an untagged OK, or PREAUTH, which marks the client
// authenticated), upgrades with STARTTLS when `security` asks for it, and learns the
// capabilities. Errors: Protocol "unexpected greeting: {}", Refused "server greeting: {}",
// Tls "server pre-authenticated a plain connection; STARTTLS not possible", and those of
// the steps. A failed client is discarded without LOGOUT.
std::expected<ImapClient, NetError> imap_connect(std::string_view host, uint16_t port,
                                                 model::Security security,
                                                 const ConnectOptions& options);

// Sends CAPABILITY; the capability list afterwards.
std::expected<std::vector<std::string>, NetError> imap_capability(ImapClient& client);

// Upgrades a plain connection (nothing to do on TLS); Unsupported "STARTTLS" when not
// offered. Capabilities and enabled extensions learned before are forgotten and re-read.
std::expected<void, NetError> imap_starttls(ImapClient& client);

// Logs in unless already authenticated, choosing LOGIN or AUTHENTICATE from the
// credential, the configured `auth` text and the offered mechanisms. Errors: Unsupported
// "the server offers no OAuth 2.0 login (XOAUTH2/OAUTHBEARER)", and those below.
std::expected<void, NetError> imap_login(ImapClient& client, const Credential& credential,
                                         std::string_view auth);

// Errors: Plaintext "IMAP login to {host} without TLS" unless TLS is active or plain-text
// credentials are allowed, Unsupported "LOGIN is disabled on this connection", Auth with
// the server's text for a NO or BAD. Nothing is sent when refused before the command.
std::expected<void, NetError> imap_login_command(ImapClient& client, std::string_view user,
                                                 std::string_view password);

// AUTHENTICATE with the initial response on the command line (SASL-IR) or after the
// first continuation; further challenges get the mechanism's fixed answer, at most four.
// Errors: the Plaintext refusal, Auth with the server's text, Protocol "the server keeps
// sending SASL challenges" (breaks the client).
std::expected<void, NetError> imap_authenticate(ImapClient& client, SaslMechanism mechanism,
                                                std::string_view initial_response);

// Marks the client authenticated and re-reads the capabilities unless the login's answer
// carried them.
std::expected<void, NetError> refresh_capabilities_after_login(ImapClient& client,
                                                               const CommandOutcome& outcome);

// ENABLE with the words as given when the server offers ENABLE; the words it reported
// enabled (nothing sent and an empty list otherwise).
std::expected<std::vector<std::string>, NetError> imap_enable(
    ImapClient& client, const std::vector<std::string>& words);

// LOGOUT unless the client is broken; the connection is closed in every case and the
// client is not used again. The server closing after its BYE is a clean end.
std::expected<void, NetError> imap_logout(ImapClient& client);

}  // namespace qm::net::imap
