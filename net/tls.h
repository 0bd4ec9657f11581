#pragma once

// TLS 1.3 and 1.2 client sessions (OpenSSL) over a connected non-blocking socket. The
// peer's chain is always verified, against the system's roots and the caller's extra
// roots, and against the server name; there is no way to skip verification.

#include <cstddef>
#include <expected>
#include <memory>
#include <string_view>

#include "net/net_error.h"
#include "net/socket.h"

struct ssl_st;

namespace qm::net {

struct ConnectOptions;

struct TlsSessionFree {
  void operator()(ssl_st* ssl) const;
};
// A TLS client session; the socket it runs on is owned beside it.
using TlsSession = std::unique_ptr<ssl_st, TlsSessionFree>;

// Runs the handshake on `socket` for `host` (brackets of an IPv6 literal removed: an IP
// is verified as an address, a DNS name is sent as SNI and verified). The handshake must
// finish within options.io_timeout. Errors: Tls "extra root certificate: {}", Tls "no
// trusted root certificates are available", InvalidInput "server name `{host}`: {}",
// Tls for certificate and handshake failures, Closed or Timeout. On failure the socket
// is closed.
std::expected<TlsSession, NetError> tls_connect(Socket& socket, std::string_view host,
                                                const ConnectOptions& options);

// One read of at most `n` decrypted bytes; 0 at the end of the stream (close_notify or
// a plain close).
std::expected<size_t, NetError> tls_read(ssl_st* ssl, int fd, char* out, size_t n,
                                         Deadline deadline);

// Writes some of `bytes`; the count written.
std::expected<size_t, NetError> tls_write(ssl_st* ssl, int fd, std::string_view bytes,
                                          Deadline deadline);

// Queues and flushes close_notify once; failures are ignored.
void tls_close_notify(ssl_st* ssl);

// The host without every leading "[" and trailing "]": the name to resolve or verify.
std::string_view strip_host_brackets(std::string_view host);

// Fills the process's list of system roots once (later calls return at once). Loader
// errors are logged as warnings; the certificates read are kept.
void load_system_roots();

}  // namespace qm::net
