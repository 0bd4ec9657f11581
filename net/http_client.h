#pragma once

// A small, strict HTTP/1.1 client: one connection per request ("Connection: close"),
// bounded lines, header lists, interim responses, bodies and redirect chains, and no
// credentials in the clear or to another origin unless allowed.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_value.h"
#include "net/connection.h"
#include "net/url.h"

namespace qm::net {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpSettings {
  // allow_plaintext_auth here also lets an Authorization header go over plain http.
  ConnectOptions connection;
  std::string user_agent;  // sent unless the caller gives a User-Agent header
  uint64_t max_body = 0;   // the largest response body accepted
  uint8_t max_redirects = 0;
};

struct HttpResponse {
  HttpHeaders headers;  // as received, names keep their case
  std::string body;
  std::string url;  // url_text of the URL that answered, after redirects
  uint16_t status = 0;
};

struct ResponseHead {
  uint16_t status = 0;
  HttpHeaders headers;
};

// The value of the first header named `name` (ASCII case ignored), or nullptr.
const std::string* find_header(const HttpHeaders& headers, std::string_view name);

// Sends the request and follows up to max_redirects redirects (301, 302, 303, 307, 308
// with a Location). Any final status is a result. An Authorization header goes only to
// the first URL's origin; a redirect from https to http, or one that would resend a body
// to another origin, is refused.
std::expected<HttpResponse, NetError> http_request(const HttpSettings& settings,
                                                   std::string_view method, std::string_view url,
                                                   const HttpHeaders& headers,
                                                   std::optional<std::string_view> body);

// A POST of `value` as compact JSON with Content-Type application/json.
std::expected<HttpResponse, NetError> http_post_json(const HttpSettings& settings,
                                                     std::string_view url,
                                                     const HttpHeaders& headers,
                                                     const base::JsonValue& value);

// A POST of the fields as application/x-www-form-urlencoded, accepting JSON.
std::expected<HttpResponse, NetError> http_post_form(const HttpSettings& settings,
                                                     std::string_view url,
                                                     const HttpHeaders& headers,
                                                     const FormFields& fields);

// The response when its status is 2xx, else Http with the status and body_excerpt.
std::expected<HttpResponse, NetError> check_http_status(HttpResponse response);

// The body as one JSON document, else Protocol "invalid JSON from {url}: {reason}".
std::expected<base::JsonValue, NetError> response_json(const HttpResponse& response);

// The first 500 characters of a body read as UTF-8 (bad bytes as U+FFFD).
std::string body_excerpt(std::string_view body);

// Opens a connection and sends one request. InvalidInput "HTTP method `{}`" or
// "HTTP header `{}`" and Plaintext "Authorization header to {origin}" are refused before
// anything is sent.
std::expected<Connection, NetError> send_http_request(const HttpSettings& settings,
                                                      std::string_view method, const ParsedUrl& url,
                                                      const HttpHeaders& headers,
                                                      std::optional<std::string_view> body);

// The status line and headers of the final (non-1xx) response.
std::expected<ResponseHead, NetError> read_response_head(Connection& c);

// A chunked body of at most `limit` bytes; trailers are read and dropped.
std::expected<std::string, NetError> read_chunked_body(Connection& c, uint64_t limit);

// Whether a response with these headers has a chunked body.
bool is_chunked(const HttpHeaders& headers);

// The size of one chunk from its size line (extensions dropped), else Protocol
// "bad chunk size `{}`".
std::expected<uint64_t, NetError> parse_chunk_size(std::string_view line);

}  // namespace qm::net
