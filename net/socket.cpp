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

}  // namespace qm::net
