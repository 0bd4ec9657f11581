#pragma once

// http and https URLs only: strict parsing with fixed error texts, origins, redirect
// targets, and percent coding for queries and form bodies.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/net_error.h"

namespace qm::net {

struct ParsedUrl {
  std::string host;   // as written; an IPv6 literal without its brackets
  std::string path;   // starts with "/", query included, fragment dropped
  uint16_t port = 0;  // 443 or 80 when the URL gives none
  bool https = false;

  friend bool operator==(const ParsedUrl&, const ParsedUrl&) = default;
};

// Errors are InvalidInput "URL `{trimmed input}`: {reason}".
std::expected<ParsedUrl, NetError> parse_url(std::string_view text);

// "https://host" with the host in brackets when it holds ":" and ":port" only when the
// port is not the scheme's default.
std::string url_origin(const ParsedUrl& url);
// The origin followed by the path.
std::string url_text(const ParsedUrl& url);
// Whether two URLs share scheme, port and host (ASCII case ignored in the host).
bool same_origin(const ParsedUrl& a, const ParsedUrl& b);

// A Location value against the URL that gave it: absolute, protocol-relative, absolute
// path, or relative to the base path's last segment (no dot segments are removed).
std::expected<ParsedUrl, NetError> resolve_url(const ParsedUrl& base, std::string_view reference);

// Every byte other than ASCII letters, digits and "-._~" as "%XX" (upper-case hex).
std::string percent_encode(std::string_view text);
// "%XX" escapes decoded (a "%" without two hex digits stays), "+" as a blank when asked;
// invalid UTF-8 in the result becomes U+FFFD.
std::string percent_decode(std::string_view text, bool plus_as_space);

using FormFields = std::vector<std::pair<std::string, std::string>>;
// Each pair as "name=value", both percent-encoded.
std::vector<std::string> encode_form_pairs(const FormFields& fields);

}  // namespace qm::net
