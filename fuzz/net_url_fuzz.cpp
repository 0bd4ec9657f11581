// URLs and percent coding: no crash; a parsed path starts with "/" and holds no blank or
// control byte; decoding gives valid UTF-8; encoding then decoding gives the text back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "net/url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::net;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  if (const auto url = parse_url(in)) {
    if (url->path.empty() || url->path.front() != '/') std::abort();
    for (char c : url->path) {
      if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) std::abort();
    }
    (void)url_text(*url);
  }
  static const ParsedUrl base = *parse_url("https://h.example:8443/a/b?q=1");
  (void)resolve_url(base, in);
  const std::string decoded = percent_decode(in, true);
  if (!qm::base::is_valid_utf8(decoded)) std::abort();
  if (qm::base::is_valid_utf8(in) && percent_decode(percent_encode(in), false) != in) std::abort();
  return 0;
}
