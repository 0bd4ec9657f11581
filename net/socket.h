#pragma once

namespace qm::net {

// Owns one socket descriptor and closes it when dropped.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(other.release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { reset(); }

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset();

 private:
  int fd_ = -1;
};

}  // namespace qm::net

#include <chrono>
#include <expected>
#include <optional>

#include "net/net_error.h"

namespace qm::net {

// When a blocking step gives up; none waits without limit.
using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT) or has failed; Timeout when
// the deadline passes first.
std::expected<void, NetError> wait_for_socket(int fd, short events, Deadline deadline);

}  // namespace qm::net
