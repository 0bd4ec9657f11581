#pragma once

// Connections: one TCP socket with time-outs, optionally TLS (from the first byte or
// after STARTTLS), and a read buffer from which protocol code takes lines and counted
// bytes. Every operation blocks its caller for one bounded exchange; a Connection
// belongs to one thread at a time.
//
// Time-outs: a connect attempt is bounded by connect_timeout. Each read operation
// (a line, a counted run of bytes, a body up to the end of the stream) must see its
// bytes arrive within the read time-out, renewed after every 16 KiB received, so a
// peer that trickles bytes is cut off as surely as a silent one. Writes must make
// progress within io_timeout.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/duration.h"
#include "net/net_error.h"
#include "net/socket.h"
#include "net/tls.h"

namespace qm::net {

// The options of one outgoing connection.
struct ConnectOptions {
  std::vector<std::string> extra_roots;  // more trusted roots, DER, in order
  bool use_system_roots = true;          // trust the operating system's roots
  Duration connect_timeout{30, 0};       // one TCP connect attempt
  Duration io_timeout{120, 0};           // reads and writes, for the life of the connection
  bool allow_plaintext_auth = false;     // credentials may be sent without TLS
};

// The largest single step a read takes from the stream.
inline constexpr size_t kReadStep = 16384;

struct Connection {
  Socket socket;     // closed: the stream is gone (closed, or a failed STARTTLS)
  TlsSession tls;    // set while the stream is TLS
  std::string host;  // as given to open_connection, brackets included
  ConnectOptions options;
  std::optional<Duration> read_timeout;  // none: reads wait without limit

  // read_buffer[read_pos..] is unread. Readers outside this file (an IMAP literal
  // reader) may take unread bytes themselves and advance read_pos.
  std::string read_buffer;
  size_t read_pos = 0;
  size_t scanned = 0;  // bytes before this index hold no line feed

  bool is_open() const { return socket.is_open(); }
  bool is_tls() const { return socket.is_open() && tls != nullptr; }
  bool allow_plaintext_auth() const { return options.allow_plaintext_auth; }
  std::string_view unread() const { return std::string_view(read_buffer).substr(read_pos); }
};

// Connects to host:port (an IPv6 literal may stand in brackets), trying each address in
// the resolver's order; with `use_tls` the TLS handshake runs at once. Errors: InvalidInput
// "empty host name"; Connect "{host}: {reason}" for a failed lookup or "{host}: no
// addresses"; of the attempts only the last failure is reported, as Timeout "connecting to
// {host}:{port}: {text}" or Connect "{host}:{port}: {message}"; a zero io_timeout is Io
// "cannot set a 0 duration timeout"; TLS errors as tls_connect gives them.
std::expected<Connection, NetError> open_connection(std::string_view host, uint16_t port,
                                                    bool use_tls, const ConnectOptions& options);

// Appends at least one byte (at most kReadStep) to the read buffer, first dropping
// consumed bytes when they make up half of it. Closed at the end of the stream; Io
// "not connected" when the stream is gone; Timeout when the read time-out passes.
std::expected<void, NetError> fill_read_buffer(Connection& c);

// The next line without its LF and without one CR before it. A line longer than `limit`
// bytes is TooLarge "line longer than {limit} bytes" and stays unread; so is a buffered
// run of more than `limit` bytes that has no LF and could not end in CR LF at the limit.
std::expected<std::string, NetError> read_line_limited(Connection& c, size_t limit);

// Exactly `n` bytes; an early end of the stream is Closed.
std::expected<std::string, NetError> read_exact_bytes(Connection& c, size_t n);

// Every byte up to the end of the stream; more than `limit` bytes is TooLarge
// "body larger than {limit} bytes".
std::expected<std::string, NetError> read_to_close(Connection& c, size_t limit);

// Writes all of `bytes` (through TLS when active). Closed when the stream is gone.
std::expected<void, NetError> send_bytes(Connection& c, std::string_view bytes);

// Upgrades a plain connection after the server accepted STARTTLS. Refused, leaving the
// connection as it was, with Protocol "the server sent data before the TLS handshake"
// when unread bytes are buffered and "TLS is already active" on a TLS stream. A failed
// handshake closes the socket: later reads fail with Io "not connected", writes with
// Closed.
std::expected<void, NetError> start_tls(Connection& c);

// Sends TLS close_notify when due, shuts the socket down and releases the stream.
// Closing twice does nothing the second time.
void close_connection(Connection& c);

// The receive time-out from now on: none waits without limit; anything up to 1 ms is
// 1 ms. reset_read_timeout restores io_timeout. Closed when the stream is gone.
std::expected<void, NetError> set_read_timeout(Connection& c, std::optional<Duration> timeout);
std::expected<void, NetError> reset_read_timeout(Connection& c);

}  // namespace qm::net
