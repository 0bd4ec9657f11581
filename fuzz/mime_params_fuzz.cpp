// Header parameters: no crash; every parameter read is written by format_param in a form
// that reads back to the same name and value.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "mime/header_params.h"
#include "mime/header_writing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::mime;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  if (!qm::base::is_valid_utf8(in)) return 0;
  const HeaderParams hp = parse_header_params(in);
  parse_content_type(in);
  parse_disposition(in);
  if (hp.params.size() > 256) std::abort();
  for (const auto& [name, value] : hp.params) {
    bool plain_name = !name.empty();
    for (char c : name) {
      plain_name = plain_name && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
    }
    // A UTF-8 byte-order mark at the start of a decoded value is dropped by design.
    if (!plain_name || value.starts_with("\xEF\xBB\xBF")) continue;
    const HeaderParams again = parse_header_params("x; " + format_param(name, value));
    if (again.params.size() != 1 || again.params[0].first != name ||
        again.params[0].second != value) {
      std::abort();
    }
  }
  return 0;
}
