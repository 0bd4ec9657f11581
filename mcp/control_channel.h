#pragma once

// The client side of a running app's control channel: one compact JSON request per line
// with a rising id, one JSON answer line back. Used by the bridged backend.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>

#include "base/json_value.h"
#include "net/socket.h"

namespace qm::mcp {

inline constexpr size_t kMaxAnswerBytes = 67108864;
inline constexpr std::chrono::seconds kControlConnectTimeout{5};
inline constexpr std::chrono::seconds kControlReadTimeout{35};

class ControlChannel {
 public:
  // `address` is "host:port" (an IPv6 host in brackets), kept as given. Nothing is
  // connected yet.
  explicit ControlChannel(std::string address,
                          std::chrono::milliseconds read_timeout = kControlReadTimeout,
                          size_t max_answer_bytes = kMaxAnswerBytes);

  const std::string& address() const { return address_; }
  bool connected() const { return socket_.is_open(); }

  // Connects unless connected, trying the resolved addresses in order. Fails with "bad
  // address `{address}`: {reason}", "`{address}` resolved to no address" or, for the
  // last address tried, "cannot connect to the Quillmere control channel at {socket
  // address}: {system text}".
  std::expected<void, std::string> connect();

  // Sends `request` with its `id` set to the next request number (ids rise from 1 and go
  // on rising across reconnections) and gives the answer's `result` (null when missing)
  // when `ok` is true, else its `error` text. Connects first when not connected. A
  // failed write or read, a closed connection, an answer over the size cap, one that is
  // not JSON, or one whose `id` is not the request's drops the connection, so the next
  // request connects anew and never reads a late answer to this one.
  std::expected<base::JsonValue, std::string> request(base::JsonObject request);

  void set_read_timeout(std::chrono::milliseconds timeout) { read_timeout_ = timeout; }

  // Closes the connection; the next request connects again.
  void disconnect();

 private:
  // The next answer line with its line feed, or why there is none.
  std::expected<std::string, std::string> read_answer_line();

  std::string address_;
  std::chrono::milliseconds read_timeout_;
  size_t max_answer_bytes_;
  uint64_t last_id_ = 0;
  net::Socket socket_;
  std::string buffer_;  // bytes read past the last answer line
};

}  // namespace qm::mcp
