#include "net/http_client.h"

#include <fmt/core.h>

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "net/number_text.h"

namespace qm::net {
namespace {

constexpr size_t kLineLimit = 65536;
constexpr size_t kMaxHeaders = 200;
constexpr int kMaxInterim = 10;

std::unexpected<NetError> fail(NetErrorKind kind, std::string text) {
  return std::unexpected(net_error(kind, std::move(text)));
}

bool is_method(std::string_view method) {
  if (method.empty()) return false;
  for (char c : method) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

bool has_line_break_or_nul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The line as text: bytes that are not UTF-8 become U+FFFD.
std::expected<std::string, NetError> read_text_line(Connection& c) {
  auto line = read_line_limited(c, kLineLimit);
  if (!line) return line;
  return base::to_valid_utf8(*line);
}

bool is_redirect(uint16_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The body of one response as its headers and status describe it.
std::expected<std::string, NetError> read_body(Connection& c, const HttpSettings& settings,
                                               std::string_view method, const ResponseHead& head) {
  if (method == "HEAD" || head.status == 204 || head.status == 304) return std::string();
  if (is_chunked(head.headers)) return read_chunked_body(c, settings.max_body);
  if (const std::string* length = find_header(head.headers, "Content-Length")) {
    const auto n = parse_decimal(base::trim_white_space(*length));
    if (!n) return fail(NetErrorKind::Protocol, fmt::format("bad Content-Length `{}`", *length));
    if (*n > settings.max_body)
      return fail(NetErrorKind::TooLarge, fmt::format("HTTP body of {} bytes", *n));
    return read_exact_bytes(c, static_cast<size_t>(*n));
  }
  return read_to_close(c, static_cast<size_t>(std::min<uint64_t>(settings.max_body, SIZE_MAX - 1)));
}

}  // namespace

const std::string* find_header(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [n, v] : headers) {
    if (base::equals_ignore_ascii_case(n, name)) return &v;
  }
  return nullptr;
}

bool is_chunked(const HttpHeaders& headers) {
  const std::string* te = find_header(headers, "Transfer-Encoding");
  return te != nullptr && base::ascii_lower(*te).find("chunked") != std::string::npos;
}

std::string body_excerpt(std::string_view body) {
  const std::string text = base::to_valid_utf8(body);
  return std::string(base::truncate_scalars(text, 500));
}

std::expected<Connection, NetError> send_http_request(const HttpSettings& settings,
                                                      std::string_view method, const ParsedUrl& url,
                                                      const HttpHeaders& headers,
                                                      std::optional<std::string_view> body) {
  if (!is_method(method))
    return fail(NetErrorKind::InvalidInput, fmt::format("HTTP method `{}`", method));
  if (!url.https && !settings.connection.allow_plaintext_auth &&
      find_header(headers, "Authorization") != nullptr) {
    return fail(NetErrorKind::Plaintext, "Authorization header to " + url_origin(url));
  }
  const std::string origin = url_origin(url);
  std::string request = fmt::format("{} {} HTTP/1.1\r\nHost: {}\r\n", method, url.path,
                                    std::string_view(origin).substr(url.https ? 8 : 7));
  if (find_header(headers, "User-Agent") == nullptr)
    request += "User-Agent: " + settings.user_agent + "\r\n";
  if (find_header(headers, "Accept") == nullptr) request += "Accept: */*\r\n";
  request += "Connection: close\r\n";
  for (const auto& [name, value] : headers) {
    if (name.empty() || name.find(':') != std::string::npos || has_line_break_or_nul(name) ||
        has_line_break_or_nul(value)) {
      return fail(NetErrorKind::InvalidInput, fmt::format("HTTP header `{}`", name));
    }
    request += name + ": " + value + "\r\n";
  }
  if (body) {
    request += fmt::format("Content-Length: {}\r\n", body->size());
  } else if (method == "POST" || method == "PUT") {
    request += "Content-Length: 0\r\n";
  }
  request += "\r\n";
  if (body) request += *body;

  auto conn = open_connection(url.host, url.port, url.https, settings.connection);
  if (!conn) return std::unexpected(conn.error());
  if (auto sent = send_bytes(*conn, request); !sent) {
    close_connection(*conn);
    return std::unexpected(sent.error());
  }
  return conn;
}

std::expected<ResponseHead, NetError> read_response_head(Connection& c) {
  for (int interim = 0;;) {
    auto line = read_text_line(c);
    if (!line) return std::unexpected(line.error());
    const std::string_view status_line = *line;
    const size_t blank = status_line.find(' ');
    const std::string_view version = status_line.substr(0, blank);
    if (version.size() < 7 || !version.starts_with("HTTP/1."))
      return fail(NetErrorKind::Protocol,
                  fmt::format("not an HTTP/1.x response: `{}`", status_line));
    std::optional<uint64_t> code;
    if (blank != std::string_view::npos) {
      const std::string_view rest = status_line.substr(blank + 1);
      code = parse_decimal(rest.substr(0, rest.find(' ')));
    }
    if (!code || *code < 100 || *code > 599)
      return fail(NetErrorKind::Protocol, fmt::format("bad status line `{}`", status_line));

    ResponseHead head;
    head.status = static_cast<uint16_t>(*code);
    for (;;) {
      auto header = read_text_line(c);
      if (!header) return std::unexpected(header.error());
      if (header->empty()) break;
      if (head.headers.size() >= kMaxHeaders)
        return fail(NetErrorKind::TooLarge, "too many HTTP headers");
      const size_t colon = header->find(':');
      if (colon == std::string::npos) continue;
      const std::string_view h = *header;
      head.headers.emplace_back(base::trim_white_space(h.substr(0, colon)),
                                base::trim_white_space(h.substr(colon + 1)));
    }
    if (head.status >= 200) return head;
    if (++interim > kMaxInterim)
      return fail(NetErrorKind::Protocol, "too many interim (1xx) HTTP responses");
  }
}

std::expected<uint64_t, NetError> parse_chunk_size(std::string_view line) {
  const std::string_view size_text = base::trim_white_space(line.substr(0, line.find(';')));
  const auto size = parse_hex(size_text);
  if (!size) return fail(NetErrorKind::Protocol, fmt::format("bad chunk size `{}`", size_text));
  return *size;
}

std::expected<std::string, NetError> read_chunked_body(Connection& c, uint64_t limit) {
  std::string body;
  for (;;) {
    auto line = read_text_line(c);
    if (!line) return std::unexpected(line.error());
    auto size = parse_chunk_size(*line);
    if (!size) return std::unexpected(size.error());
    if (*size == 0) break;
    const uint64_t total = body.size() + *size < *size ? UINT64_MAX : body.size() + *size;
    if (total > limit) return fail(NetErrorKind::TooLarge, "chunked HTTP body");
    auto data = read_exact_bytes(c, static_cast<size_t>(*size));
    if (!data) return std::unexpected(data.error());
    body += *data;
    auto crlf = read_line_limited(c, 2);
    if (!crlf) return std::unexpected(crlf.error());
    if (!crlf->empty()) return fail(NetErrorKind::Protocol, "missing CRLF after chunk");
  }
  for (size_t trailers = 0;; ++trailers) {
    if (trailers >= kMaxHeaders) return fail(NetErrorKind::TooLarge, "too many trailers");
    auto line = read_line_limited(c, kLineLimit);
    if (!line) return std::unexpected(line.error());
    if (line->empty()) return body;
  }
}

std::expected<HttpResponse, NetError> http_request(const HttpSettings& settings,
                                                   std::string_view method, std::string_view url,
                                                   const HttpHeaders& headers,
                                                   std::optional<std::string_view> body) {
  auto first = parse_url(url);
  if (!first) return std::unexpected(first.error());
  const ParsedUrl start = *first;
  ParsedUrl target = start;
  std::string current_method(method);
  std::optional<std::string> current_body;
  if (body) current_body = std::string(*body);
  for (unsigned followed = 0;;) {
    HttpHeaders sent_headers;
    const bool at_start = same_origin(target, start);
    for (const auto& h : headers) {
      if (at_start || !base::equals_ignore_ascii_case(h.first, "Authorization"))
        sent_headers.push_back(h);
    }
    auto conn = send_http_request(
        settings, current_method, target, sent_headers,
        current_body ? std::optional<std::string_view>(*current_body) : std::nullopt);
    if (!conn) return std::unexpected(conn.error());
    auto head = read_response_head(*conn);
    if (!head) return std::unexpected(head.error());
    auto response_body = read_body(*conn, settings, current_method, *head);
    if (!response_body) return std::unexpected(response_body.error());
    close_connection(*conn);

    HttpResponse response{std::move(head->headers), std::move(*response_body), url_text(target),
                          head->status};
    const std::string* location = find_header(response.headers, "Location");
    if (!is_redirect(response.status) || location == nullptr) return response;
    if (followed >= settings.max_redirects)
      return fail(NetErrorKind::Protocol, "too many redirects at " + response.url);
    auto next = resolve_url(target, *location);
    if (!next) return std::unexpected(next.error());
    if (target.https && !next->https)
      return fail(NetErrorKind::Protocol, "refusing a redirect from HTTPS to " + url_text(*next));
    if (response.status == 303 ||
        ((response.status == 301 || response.status == 302) && current_method == "POST")) {
      current_method = "GET";
      current_body.reset();
    }
    if (current_body && !same_origin(*next, start)) {
      return fail(NetErrorKind::Protocol,
                  fmt::format("refusing to resend the request body to another origin ({})",
                              url_origin(*next)));
    }
    ++followed;
    target = std::move(*next);
  }
}

std::expected<HttpResponse, NetError> http_post_json(const HttpSettings& settings,
                                                     std::string_view url,
                                                     const HttpHeaders& headers,
                                                     const base::JsonValue& value) {
  auto body = base::to_json(value);
  if (!body) return fail(NetErrorKind::InvalidInput, body.error().message);
  HttpHeaders all = headers;
  all.emplace_back("Content-Type", "application/json");
  return http_request(settings, "POST", url, all, *body);
}

std::expected<HttpResponse, NetError> http_post_form(const HttpSettings& settings,
                                                     std::string_view url,
                                                     const HttpHeaders& headers,
                                                     const FormFields& fields) {
  std::string body;
  for (const std::string& pair : encode_form_pairs(fields)) {
    if (!body.empty()) body += '&';
    body += pair;
  }
  HttpHeaders all = headers;
  all.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  all.emplace_back("Accept", "application/json");
  return http_request(settings, "POST", url, all, body);
}

std::expected<HttpResponse, NetError> check_http_status(HttpResponse response) {
  if (response.status >= 200 && response.status <= 299) return response;
  return std::unexpected(http_error(response.status, body_excerpt(response.body)));
}

std::expected<base::JsonValue, NetError> response_json(const HttpResponse& response) {
  auto value = base::read_json(response.body);
  if (!value) {
    return fail(NetErrorKind::Protocol,
                fmt::format("invalid JSON from {}: {}", response.url, value.error().text()));
  }
  return std::move(*value);
}

}  // namespace qm::net
