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

#include <string_view>

#include "net/duration.h"
#include "net/net_error.h"

struct sockaddr;

namespace qm::net {

inline constexpr std::string_view kZeroTimeoutText = "cannot set a 0 duration timeout";

// When a blocking step gives up; none waits without limit.
using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT) or has failed; Timeout when
// the deadline passes first.
std::expected<void, NetError> wait_for_socket(int fd, short events, Deadline deadline);

// A TCP connection to `addr` made within `timeout`, as a non-blocking socket. Errors
// carry the system's text (Timeout for a time-out); a zero timeout is Io
// "cannot set a 0 duration timeout".
std::expected<Socket, NetError> connect_socket(int family, const sockaddr* addr, unsigned length,
                                               Duration timeout);

}  // namespace qm::net
