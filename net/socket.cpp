#include "net/socket.h"

#include <unistd.h>

namespace qm::net {

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

void Socket::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace qm::net

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>

namespace qm::net {

std::expected<void, NetError> wait_for_socket(int fd, short events, Deadline deadline) {
  using namespace std::chrono;
  for (;;) {
    int wait_ms = -1;
    if (deadline) {
      const auto left = *deadline - steady_clock::now();
      if (left <= steady_clock::duration::zero())
        return std::unexpected(net_error_from_io(ETIMEDOUT));
      const auto ms = duration_cast<milliseconds>(left + milliseconds(1) - nanoseconds(1)).count();
      wait_ms = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
    }
    pollfd p{.fd = fd, .events = events, .revents = 0};
    const int n = ::poll(&p, 1, wait_ms);
    if (n > 0) return {};
    if (n < 0 && errno != EINTR) return std::unexpected(net_error_from_io(errno));
  }
}

std::expected<Socket, NetError> connect_socket(int family, const sockaddr* addr, unsigned length,
                                               Duration timeout) {
  Socket s(::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!s.is_open()) return std::unexpected(net_error_from_io(errno));
  if (timeout.is_zero())
    return std::unexpected(net_error(NetErrorKind::Io, std::string(kZeroTimeoutText)));
  int rc;
  do {
    rc = ::connect(s.get(), addr, length);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return s;
  if (errno != EINPROGRESS) return std::unexpected(net_error_from_io(errno));
  if (auto ready = wait_for_socket(s.get(), POLLOUT, deadline_after(timeout)); !ready)
    return std::unexpected(ready.error());
  int err = 0;
  socklen_t len = sizeof err;
  if (::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  if (err != 0) return std::unexpected(net_error_from_io(err));
  return s;
}

}  // namespace qm::net
