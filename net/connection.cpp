#include "net/connection.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/core.h>

namespace qm::net {
namespace {

// The deadline of one read operation: it starts with the read time-out and is renewed
// after every kReadStep bytes received, so only a peer that keeps the bytes coming at a
// useful rate holds the caller.
struct ReadClock {
  explicit ReadClock(const Connection& c) : timeout(c.read_timeout) { renew(); }
  void renew() {
    deadline = timeout ? Deadline(deadline_after(*timeout)) : std::nullopt;
    received = 0;
  }
  void add(size_t n) {
    received += n;
    if (received >= kReadStep) renew();
  }
  std::optional<Duration> timeout;
  Deadline deadline;
  size_t received = 0;
};

// One read from the stream into `out`; 0 at the end of the stream.
std::expected<size_t, NetError> read_stream(Connection& c, char* out, size_t n, Deadline deadline) {
  if (!c.is_open()) return std::unexpected(net_error(NetErrorKind::Io, "not connected"));
  if (c.tls) return tls_read(c.tls.get(), c.socket.get(), out, n, deadline);
  for (;;) {
    const ssize_t got = ::recv(c.socket.get(), out, n, 0);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EINTR) continue;
    if (errno == ESHUTDOWN) return 0;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return std::unexpected(net_error_from_io(errno));
    if (auto ready = wait_for_socket(c.socket.get(), POLLIN, deadline); !ready)
      return std::unexpected(ready.error());
  }
}

std::expected<void, NetError> fill(Connection& c, ReadClock& clock) {
  if (c.read_pos != 0 && c.read_pos >= c.read_buffer.size() / 2) {
    c.read_buffer.erase(0, c.read_pos);
    c.scanned = c.scanned > c.read_pos ? c.scanned - c.read_pos : 0;
    c.read_pos = 0;
  }
  const size_t old = c.read_buffer.size();
  c.read_buffer.resize(old + kReadStep);
  auto got = read_stream(c, c.read_buffer.data() + old, kReadStep, clock.deadline);
  c.read_buffer.resize(old + (got ? *got : 0));
  if (!got) return std::unexpected(got.error());
  if (*got == 0) return std::unexpected(closed_error());
  clock.add(*got);
  return {};
}

std::string take(Connection& c, size_t n) {
  std::string out = c.read_buffer.substr(c.read_pos, n);
  c.read_pos += n;
  return out;
}

}  // namespace

std::expected<Connection, NetError> open_connection(std::string_view host, uint16_t port,
                                                    bool use_tls, const ConnectOptions& options) {
  if (host.empty())
    return std::unexpected(net_error(NetErrorKind::InvalidInput, "empty host name"));
  const std::string name(strip_host_brackets(host));
  const std::string service = std::to_string(port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const int rc = ::getaddrinfo(name.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) {
    const std::string reason = rc == EAI_SYSTEM ? os_error_text(errno) : gai_strerror(rc);
    return std::unexpected(net_error(NetErrorKind::Connect, fmt::format("{}: {}", host, reason)));
  }
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(list, ::freeaddrinfo);

  NetError last = net_error(NetErrorKind::Connect, fmt::format("{}: no addresses", host));
  Socket socket;
  for (const addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    auto attempt =
        connect_socket(ai->ai_family, ai->ai_addr, ai->ai_addrlen, options.connect_timeout);
    if (attempt) {
      socket = std::move(*attempt);
      break;
    }
    if (attempt.error().kind == NetErrorKind::Timeout) {
      last = net_error(NetErrorKind::Timeout,
                       fmt::format("connecting to {}:{}: {}", host, port, attempt.error().text));
    } else {
      last = net_error(NetErrorKind::Connect,
                       fmt::format("{}:{}: {}", host, port, format_net_error(attempt.error())));
    }
  }
  if (!socket.is_open()) return std::unexpected(std::move(last));
  if (options.io_timeout.is_zero())
    return std::unexpected(net_error(NetErrorKind::Io, std::string(kZeroTimeoutText)));
  const int one = 1;
  ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

  Connection c;
  if (use_tls) {
    auto tls = tls_connect(socket, host, options);
    if (!tls) return std::unexpected(tls.error());
    c.tls = std::move(*tls);
  }
  c.socket = std::move(socket);
  c.host = std::string(host);
  c.options = options;
  c.read_timeout = options.io_timeout;
  return c;
}

std::expected<void, NetError> fill_read_buffer(Connection& c) {
  ReadClock clock(c);
  return fill(c, clock);
}

std::expected<std::string, NetError> read_line_limited(Connection& c, size_t limit) {
  ReadClock clock(c);
  auto too_long = [limit] {
    return std::unexpected(
        net_error(NetErrorKind::TooLarge, fmt::format("line longer than {} bytes", limit)));
  };
  for (;;) {
    const size_t from = std::max(c.scanned, c.read_pos);
    const size_t lf = c.read_buffer.find('\n', from);
    if (lf != std::string::npos) {
      c.scanned = lf;
      size_t length = lf - c.read_pos;
      if (length > 0 && c.read_buffer[lf - 1] == '\r') --length;
      if (length > limit) return too_long();
      std::string line = c.read_buffer.substr(c.read_pos, length);
      c.read_pos = lf + 1;
      c.scanned = c.read_pos;
      return line;
    }
    c.scanned = c.read_buffer.size();
    // A line of exactly `limit` bytes may still be waiting for its LF after a CR.
    const size_t unread = c.read_buffer.size() - c.read_pos;
    if (unread > limit + 1 || (unread == limit + 1 && c.read_buffer.back() != '\r'))
      return too_long();
    if (auto filled = fill(c, clock); !filled) return std::unexpected(filled.error());
  }
}

std::expected<std::string, NetError> read_exact_bytes(Connection& c, size_t n) {
  ReadClock clock(c);
  while (c.read_buffer.size() - c.read_pos < n) {
    if (auto filled = fill(c, clock); !filled) return std::unexpected(filled.error());
  }
  return take(c, n);
}

std::expected<std::string, NetError> read_to_close(Connection& c, size_t limit) {
  ReadClock clock(c);
  while (c.read_buffer.size() - c.read_pos <= limit) {
    auto filled = fill(c, clock);
    if (!filled) {
      if (filled.error().kind != NetErrorKind::Closed) return std::unexpected(filled.error());
      return take(c, c.read_buffer.size() - c.read_pos);
    }
  }
  return std::unexpected(
      net_error(NetErrorKind::TooLarge, fmt::format("body larger than {} bytes", limit)));
}

std::expected<void, NetError> send_bytes(Connection& c, std::string_view bytes) {
  if (!c.is_open()) return std::unexpected(closed_error());
  while (!bytes.empty()) {
    // Each step of progress earns a fresh write time-out.
    const Deadline deadline = deadline_after(c.options.io_timeout);
    if (c.tls) {
      auto written = tls_write(c.tls.get(), c.socket.get(), bytes, deadline);
      if (!written) return std::unexpected(written.error());
      bytes.remove_prefix(*written);
      continue;
    }
    const ssize_t n = ::send(c.socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n >= 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return std::unexpected(net_error_from_io(errno));
    if (auto ready = wait_for_socket(c.socket.get(), POLLOUT, deadline); !ready)
      return std::unexpected(ready.error());
  }
  return {};
}

std::expected<void, NetError> start_tls(Connection& c) {
  if (c.read_pos < c.read_buffer.size()) {
    return std::unexpected(
        net_error(NetErrorKind::Protocol, "the server sent data before the TLS handshake"));
  }
  if (c.is_tls())
    return std::unexpected(net_error(NetErrorKind::Protocol, "TLS is already active"));
  if (!c.is_open()) return std::unexpected(closed_error());
  auto tls = tls_connect(c.socket, c.host, c.options);
  if (!tls) return std::unexpected(tls.error());
  c.tls = std::move(*tls);
  c.read_buffer.clear();
  c.read_pos = 0;
  c.scanned = 0;
  return {};
}

void close_connection(Connection& c) {
  if (!c.is_open()) return;
  if (c.tls) tls_close_notify(c.tls.get());
  ::shutdown(c.socket.get(), SHUT_RDWR);
  c.tls.reset();
  c.socket.reset();
}

std::expected<void, NetError> set_read_timeout(Connection& c, std::optional<Duration> timeout) {
  if (!c.is_open()) return std::unexpected(closed_error());
  if (!timeout) {
    c.read_timeout = std::nullopt;
    return {};
  }
  c.read_timeout = Duration::from_millis(std::max<uint32_t>(duration_millis(*timeout), 1));
  return {};
}

std::expected<void, NetError> reset_read_timeout(Connection& c) {
  return set_read_timeout(c, c.options.io_timeout);
}

}  // namespace qm::net
