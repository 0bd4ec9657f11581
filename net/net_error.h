#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace qm::net {

// The kinds of network failure; the numbers are fixed.
enum class NetErrorKind : uint8_t {
  Connect = 0,       // no connection could be made
  Timeout = 1,       // a connect, read, write or wait ran out of time
  Closed = 2,        // the peer closed the connection, or it is no longer writable
  Io = 3,            // any other operating-system failure
  Tls = 4,           // TLS set-up, certificate or handshake failure
  Auth = 5,          // the server did not accept the credentials
  Protocol = 6,      // the server's reply broke the protocol
  Refused = 7,       // the server refused a command
  Rejected = 8,      // the server rejected a command as invalid
  Unsupported = 9,   // the server or provider lacks something needed
  TooLarge = 10,     // a line, header list, body or event exceeded its limit
  Http = 11,         // a non-success HTTP status
  Jmap = 12,         // a JMAP error: type and description
  OAuth = 13,        // an OAuth error: code and description
  Plaintext = 14,    // credentials would have gone without TLS
  InvalidInput = 15  // a caller-supplied value is unusable
};

// The one error value of all network code. `text` is the payload; Http keeps its status
// in `status` and the body text in `text`; Jmap and OAuth keep their type or code in
// `text` and their description in `detail`. Closed has no payload.
struct NetError {
  NetErrorKind kind = NetErrorKind::Io;
  std::string text;
  std::string detail;
  uint16_t status = 0;

  friend bool operator==(const NetError&, const NetError&) = default;
};

NetError net_error(NetErrorKind kind, std::string text);
NetError closed_error();
NetError http_error(uint16_t status, std::string body_text);
NetError jmap_error(std::string type, std::string description);
NetError oauth_error(std::string code, std::string description);

// The message shown to users: "cannot connect: {}", "connection closed by the server",
// "HTTP 404: Not Found", "OAuth invalid_grant: ", …; payloads are inserted unchanged.
std::string format_net_error(const NetError& error);

// The error for a failed socket call: a reset, aborted or broken connection is Closed, a
// would-block or timed-out call is Timeout, anything else Io; the payload is the
// system's text followed by " (os error N)".
NetError net_error_from_io(int error_number);

// For test output.
void PrintTo(const NetError& error, std::ostream* out);

// The system's text of an errno value as net_error_from_io writes it.
std::string os_error_text(int error_number);

}  // namespace qm::net
