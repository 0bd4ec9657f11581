#pragma once

// A GET whose response body is handed out one line at a time, for push channels that
// keep a response open (JMAP's event source). Each read waits at most the caller's
// time-out; a time-out yields no line and loses nothing.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "net/duration.h"
#include "net/http_client.h"

namespace qm::net {

struct HttpStream {
  Connection connection;
  HttpHeaders headers;
  std::string line_buffer;  // decoded chunk data not yet handed out, from line_pos on
  size_t line_pos = 0;
  uint64_t chunk_remaining = 0;
  uint64_t line_limit = 65536;  // the caller may raise it before reading
  uint16_t status = 0;
  bool chunked = false;
  bool expect_crlf = false;  // a chunk's data was taken, its CR LF not yet
  bool end = false;          // no more body: Content-Length "0", or the last chunk came
};

// Sends the GET and reads the head; redirects are not followed. A status outside 2xx
// reads up to 64 KiB of the body and fails with Auth "HTTP {status}: {body}" for 401
// and 403, otherwise Http.
std::expected<HttpStream, NetError> http_get_stream(const HttpSettings& settings,
                                                    std::string_view url,
                                                    const HttpHeaders& headers);

// The next line of the body (without CR LF); nothing when `timeout` passed first; Closed
// once the body has ended. A line longer than line_limit is TooLarge "line longer than
// {} bytes"; a chunk above 1 MiB is TooLarge "chunk of {} bytes".
std::expected<std::optional<std::string>, NetError> read_stream_line(
    HttpStream& stream, std::optional<Duration> timeout);

}  // namespace qm::net
