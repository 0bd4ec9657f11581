#include "net/http_stream.h"

#include <fmt/core.h>

#include "base/unicode.h"
#include "base/utf8.h"
#include "net/number_text.h"

namespace qm::net {
namespace {

constexpr uint64_t kMaxChunk = 1048576;
constexpr uint64_t kErrorBodyLimit = 65536;

std::string error_body(HttpStream& s, const HttpSettings& settings) {
  if (s.chunked) {
    auto body = read_chunked_body(s.connection, settings.max_body);
    return body ? std::move(*body) : std::string();
  }
  const std::string* length = find_header(s.headers, "Content-Length");
  if (length == nullptr) return {};
  const uint64_t n = parse_decimal(base::trim_white_space(*length)).value_or(0);
  auto body = read_exact_bytes(s.connection, static_cast<size_t>(std::min(n, kErrorBodyLimit)));
  return body ? std::move(*body) : std::string();
}

// One step of the chunked framing; nothing when no line is complete yet.
std::expected<std::optional<std::string>, NetError> next_chunked_line(HttpStream& s) {
  for (;;) {
    const std::string_view pending = std::string_view(s.line_buffer).substr(s.line_pos);
    const size_t lf = pending.find('\n');
    if (lf != std::string_view::npos) {
      size_t length = lf;
      if (length > 0 && pending[length - 1] == '\r') --length;
      if (length > s.line_limit) break;
      std::string line(pending.substr(0, length));
      s.line_pos += lf + 1;
      if (s.line_pos >= s.line_buffer.size() / 2) {
        s.line_buffer.erase(0, s.line_pos);
        s.line_pos = 0;
      }
      return line;
    }
    // A line of exactly the limit may still be waiting for its LF after a CR.
    if (pending.size() > s.line_limit + 1 ||
        (pending.size() == s.line_limit + 1 && pending.back() != '\r')) {
      break;
    }
    if (s.end) return std::unexpected(closed_error());
    if (s.expect_crlf) {
      auto crlf = read_line_limited(s.connection, 2);
      if (!crlf) return std::unexpected(crlf.error());
      if (!crlf->empty())
        return std::unexpected(net_error(NetErrorKind::Protocol, "missing CRLF after chunk"));
      s.expect_crlf = false;
    }
    if (s.chunk_remaining == 0) {
      auto size_line = read_line_limited(s.connection, 65536);
      if (!size_line) return std::unexpected(size_line.error());
      auto size = parse_chunk_size(base::to_valid_utf8(*size_line));
      if (!size) return std::unexpected(size.error());
      if (*size == 0) {
        s.end = true;
        continue;
      }
      if (*size > kMaxChunk) {
        return std::unexpected(
            net_error(NetErrorKind::TooLarge, fmt::format("chunk of {} bytes", *size)));
      }
      s.chunk_remaining = *size;
    }
    auto data = read_exact_bytes(s.connection, static_cast<size_t>(s.chunk_remaining));
    if (!data) return std::unexpected(data.error());
    s.line_buffer += *data;
    s.chunk_remaining = 0;
    s.expect_crlf = true;
  }
  return std::unexpected(
      net_error(NetErrorKind::TooLarge, fmt::format("line longer than {} bytes", s.line_limit)));
}

}  // namespace

std::expected<HttpStream, NetError> http_get_stream(const HttpSettings& settings,
                                                    std::string_view url,
                                                    const HttpHeaders& headers) {
  auto parsed = parse_url(url);
  if (!parsed) return std::unexpected(parsed.error());
  auto conn = send_http_request(settings, "GET", *parsed, headers, std::nullopt);
  if (!conn) return std::unexpected(conn.error());
  auto head = read_response_head(*conn);
  if (!head) return std::unexpected(head.error());
  HttpStream s;
  s.connection = std::move(*conn);
  s.headers = std::move(head->headers);
  s.status = head->status;
  s.chunked = is_chunked(s.headers);
  if (s.status >= 200 && s.status <= 299) {
    const std::string* length = find_header(s.headers, "Content-Length");
    s.end = length != nullptr && base::trim_white_space(*length) == "0";
    return s;
  }
  const std::string text = body_excerpt(error_body(s, settings));
  close_connection(s.connection);
  if (s.status == 401 || s.status == 403) {
    return std::unexpected(
        net_error(NetErrorKind::Auth, fmt::format("HTTP {}: {}", s.status, text)));
  }
  return std::unexpected(http_error(s.status, text));
}

std::expected<std::optional<std::string>, NetError> read_stream_line(
    HttpStream& s, std::optional<Duration> timeout) {
  if (auto set = set_read_timeout(s.connection, timeout); !set) return std::unexpected(set.error());
  std::expected<std::optional<std::string>, NetError> result;
  if (!s.chunked) {
    if (s.end) return std::unexpected(closed_error());
    auto line = read_line_limited(s.connection, static_cast<size_t>(s.line_limit));
    if (line) return std::optional<std::string>(std::move(*line));
    result = std::unexpected(line.error());
  } else {
    result = next_chunked_line(s);
  }
  if (!result && result.error().kind == NetErrorKind::Timeout) return std::nullopt;
  return result;
}

}  // namespace qm::net
