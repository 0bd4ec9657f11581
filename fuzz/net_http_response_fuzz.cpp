// The HTTP response reader over a real socket: no crash, no read past the limits; a head
// that is read has a final status from 200 to 599.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/http_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::net;
  if (size > 60000) return 0;  // stays within one socket buffer
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds) != 0) return 0;
  const int sndbuf = 1 << 20;
  ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
  size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fds[1], data + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(fds[1]);
  Connection c;
  c.socket = Socket(fds[0]);
  c.read_timeout = Duration{1, 0};
  if (auto head = read_response_head(c)) {
    if (head->status < 200 || head->status > 599) std::abort();
    if (head->headers.size() > 200) std::abort();
    if (is_chunked(head->headers)) {
      if (auto body = read_chunked_body(c, 4096); body && body->size() > 4096) std::abort();
    } else if (auto body = read_to_close(c, 4096); body && body->size() > 4096) {
      std::abort();
    }
  }
  return 0;
}
