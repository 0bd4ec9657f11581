#pragma once

// The client side of an SMTP submission session (RFC 5321): greeting, EHLO (HELO when
// EHLO is refused), STARTTLS, and login with SASL (RFC 4954); plus the two primitives of
// every exchange, reading one reply and sending one command line.
//
// A session whose connection fell out of step with the server is `broken`: a failed read
// or write, a failed TLS upgrade or a server that keeps challenging the login. A broken
// session sends nothing more; every later command fails with Closed.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/account.h"
#include "net/connection.h"
#include "net/net_error.h"
#include "net/sasl.h"
#include "net/smtp/reply.h"

namespace qm::net::smtp {

struct SmtpConfig {
  std::optional<Credential> credential;  // none: no login
  std::string host;
  std::string auth;         // a SASL mechanism name, or anything else for automatic
  std::string client_name;  // for EHLO and HELO; empty: the local address literal
  ConnectOptions options;
  Duration end_of_data_timeout{600, 0};  // the wait for the reply to the message data
  uint16_t port = 0;
  model::Security security = model::Security::Tls;
};

// What the last accepted EHLO announced; all empty after HELO.
struct SmtpExtensions {
  std::optional<uint64_t> size_limit;        // SIZE was announced; 0 when no limit is known
  std::vector<std::string> auth_mechanisms;  // upper-cased, sorted, without duplicates
  std::vector<std::string> lines;            // every line after the first, as received
  bool eight_bit_mime = false;
  bool smtputf8 = false;
  bool pipelining = false;
  bool starttls = false;
  bool enhanced_status_codes = false;
  bool dsn = false;

  friend bool operator==(const SmtpExtensions&, const SmtpExtensions&) = default;
};

struct SmtpSession {
  SmtpExtensions extensions;
  Connection connection;
  std::optional<Credential> credential;
  std::string host;
  std::string auth;
  std::string client_name;
  ConnectOptions options;
  Duration end_of_data_timeout{600, 0};
  uint16_t port = 0;
  model::Security security = model::Security::Tls;
  std::string greeting;  // the greeting's lines joined by blanks
  bool authenticated = false;
  bool broken = false;
};

// Connects, reads the greeting (Refused "server greeting: {reply}" unless 220), says EHLO,
// upgrades with STARTTLS when the config asks for it, and logs in when it has a credential.
std::expected<SmtpSession, NetError> smtp_connect(const SmtpConfig& config);

// Sends one command line and returns the reply whatever its code. InvalidInput "CR or LF
// in an SMTP command" sends nothing and leaves the session usable.
std::expected<SmtpReply, NetError> smtp_command(SmtpSession& session, std::string_view command);

// Reads one reply; any failure breaks the session.
std::expected<SmtpReply, NetError> read_smtp_reply(SmtpSession& session);

// EHLO, or HELO when EHLO is refused (Refused "HELO: {reply}" when that is refused too);
// replaces the session's extensions.
std::expected<void, NetError> smtp_ehlo(SmtpSession& session);

// Nothing on a TLS connection; Unsupported "STARTTLS" when not announced; Tls "STARTTLS
// refused: {reply}"; then the handshake and EHLO again.
std::expected<void, NetError> smtp_starttls(SmtpSession& session);

// AUTH with the configured or the preferred mechanism. Errors: Plaintext "SMTP AUTH to {}
// without TLS" (nothing sent), Unsupported "no usable login mechanism (server offers: {})",
// Auth with the reply text, Protocol "the server keeps sending SASL challenges".
std::expected<void, NetError> smtp_auth(SmtpSession& session, const Credential& credential,
                                        std::string_view auth);

// The extensions an EHLO reply announces.
SmtpExtensions parse_ehlo_extensions(const SmtpReply& reply);

// The EHLO argument: the configured name, else "[192.0.2.7]" or "[IPv6:::1]" of the
// socket's local address, else "localhost".
std::string ehlo_name(const SmtpSession& session);

}  // namespace qm::net::smtp
