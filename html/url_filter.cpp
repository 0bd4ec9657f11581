#include "html/url_filter.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "html/trim.h"

namespace qm::html {

namespace {

constexpr size_t kMaxSchemeScan = 64;

bool is_scheme_char(char32_t c) {
  return base::is_ascii_alnum(c) || c == '+' || c == '-' || c == '.';
}

// The characters a browser ignores when it reads a scheme: spaces, controls and DEL.
bool is_ignored(char32_t c) {
  return c <= 0x20 || c == 0x7F;
}

}  // namespace

std::optional<std::string> url_scheme(std::string_view address) {
  std::string scheme;
  size_t kept = 0;
  size_t pos = 0;
  while (pos < address.size() && kept < kMaxSchemeScan) {
    const char32_t c = base::decode_utf8(address, pos);
    if (is_ignored(c)) continue;
    ++kept;
    if (c == ':') {
      if (scheme.empty()) return std::nullopt;
      return scheme;
    }
    if (!is_scheme_char(c)) return std::nullopt;
    scheme.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  }
  return std::nullopt;
}

std::optional<std::string> filter_link_href(std::string_view address) {
  const std::string_view trimmed = trim(address);
  if (trimmed.empty()) return std::nullopt;
  const auto scheme = url_scheme(trimmed);
  if (scheme) {
    static constexpr std::string_view kAllowed[] = {"http", "https", "mailto", "ftp",   "tel",
                                                    "sms",  "cid",   "news",   "webcal"};
    if (std::find(std::begin(kAllowed), std::end(kAllowed), *scheme) == std::end(kAllowed)) {
      return std::nullopt;
    }
  }
  return std::string(trimmed);
}

std::optional<std::string> filter_image_src(std::string_view address) {
  const std::string_view trimmed = trim(address);
  if (trimmed.empty()) return std::nullopt;
  const auto scheme = url_scheme(trimmed);
  if (!scheme || *scheme == "cid" || *scheme == "http" || *scheme == "https") {
    return std::string(trimmed);
  }
  if (*scheme != "data") return std::nullopt;
  // The media type follows "data:": the six kept characters after the first five must
  // read "image/".
  std::string media;
  size_t kept = 0;
  size_t pos = 0;
  while (pos < trimmed.size() && media.size() < 6) {
    const char32_t c = base::decode_utf8(trimmed, pos);
    if (is_ignored(c)) continue;
    if (kept++ < 5) continue;
    media.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : (c < 0x80 ? c : 0)));
  }
  if (media != "image/") return std::nullopt;
  return std::string(trimmed);
}

}  // namespace qm::html
