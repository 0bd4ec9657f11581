#include "net/url.h"

#include <fmt/core.h>

#include "base/unicode.h"
#include "base/utf8.h"
#include "net/number_text.h"

namespace qm::net {
namespace {

bool is_bad_url_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x21 || b == 0x7F;
}

bool starts_with_ignore_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         base::equals_ignore_ascii_case(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::expected<ParsedUrl, NetError> parse_url(std::string_view text) {
  const std::string_view input = base::trim_white_space(text);
  auto fail = [input](std::string_view reason) {
    return std::unexpected(
        net_error(NetErrorKind::InvalidInput, fmt::format("URL `{}`: {}", input, reason)));
  };
  ParsedUrl url;
  std::string_view rest;
  if (starts_with_ignore_case(input, "https://")) {
    url.https = true;
    rest = input.substr(8);
  } else if (starts_with_ignore_case(input, "http://")) {
    rest = input.substr(7);
  } else {
    return fail("only http and https URLs are supported");
  }
  rest = rest.substr(0, rest.find('#'));
  const size_t path_at = rest.find_first_of("/?");
  const std::string_view authority = rest.substr(0, path_at);
  if (path_at == std::string_view::npos || path_at == rest.size()) {
    url.path = "/";
  } else {
    url.path = std::string(rest.substr(path_at));
    if (url.path.front() == '?') url.path.insert(0, "/");
  }
  for (char c : url.path) {
    if (is_bad_url_byte(c)) return fail("spaces or control characters in the path");
  }
  if (authority.find('@') != std::string_view::npos)
    return fail("credentials in URLs are not supported");

  std::string_view host;
  std::optional<std::string_view> port_text;
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return fail("unterminated IPv6 address");
    host = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return fail("junk after IPv6 address");
      port_text = after.substr(1);
    }
  } else {
    const size_t colon = authority.rfind(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port_text = authority.substr(colon + 1);
  }
  url.port = url.https ? 443 : 80;
  if (port_text) {
    const auto port = parse_port(*port_text);
    if (!port) return fail("bad port");
    url.port = *port;
  }
  if (host.empty()) return fail("missing or invalid host");
  for (char c : host) {
    if (is_bad_url_byte(c)) return fail("missing or invalid host");
  }
  url.host = std::string(host);
  return url;
}

std::string url_origin(const ParsedUrl& url) {
  std::string out = url.https ? "https://" : "http://";
  if (url.host.find(':') != std::string::npos) {
    out += "[" + url.host + "]";
  } else {
    out += url.host;
  }
  if (url.port != (url.https ? 443 : 80)) out += ":" + std::to_string(url.port);
  return out;
}

std::string url_text(const ParsedUrl& url) {
  return url_origin(url) + url.path;
}

bool same_origin(const ParsedUrl& a, const ParsedUrl& b) {
  return a.https == b.https && a.port == b.port && base::equals_ignore_ascii_case(a.host, b.host);
}

std::expected<ParsedUrl, NetError> resolve_url(const ParsedUrl& base, std::string_view reference) {
  const std::string_view ref = base::trim_white_space(reference);
  if (starts_with_ignore_case(ref, "http://") || starts_with_ignore_case(ref, "https://"))
    return parse_url(ref);
  if (ref.starts_with("//"))
    return parse_url(std::string(base.https ? "https://" : "http://") + std::string(ref.substr(2)));
  std::string path;
  if (ref.starts_with('/')) {
    path = std::string(ref);
  } else {
    std::string_view dir = std::string_view(base.path).substr(0, base.path.find('?'));
    dir = dir.substr(0, dir.rfind('/') == std::string_view::npos ? 0 : dir.rfind('/'));
    path = std::string(dir) + "/" + std::string(ref);
  }
  return parse_url(url_origin(base) + path);
}

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    const bool keep = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                      b == '-' || b == '.' || b == '_' || b == '~';
    if (keep) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
  }
  return out;
}

std::string percent_decode(std::string_view text, bool plus_as_space) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      if (const auto byte = parse_hex(text.substr(i + 1, 2))) {
        out.push_back(static_cast<char>(*byte));
        i += 2;
        continue;
      }
    }
    out.push_back(c == '+' && plus_as_space ? ' ' : c);
  }
  return base::to_valid_utf8(out);
}

std::vector<std::string> encode_form_pairs(const FormFields& fields) {
  std::vector<std::string> out;
  out.reserve(fields.size());
  for (const auto& [name, value] : fields)
    out.push_back(percent_encode(name) + "=" + percent_encode(value));
  return out;
}

}  // namespace qm::net
