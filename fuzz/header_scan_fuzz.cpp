// The minimal header scan over outside messages: no crash, at most 10000 headers, every
// name and value valid UTF-8, names non-empty without blanks or colons.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "mailfiles/import_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::mailfiles;
  const HeaderList headers =
      scan_headers(std::string_view(reinterpret_cast<const char*>(data), size));
  if (headers.size() > kMaxScannedHeaderLines) std::abort();
  for (const auto& [name, value] : headers) {
    if (name.empty() || name.find(' ') != std::string::npos || name.find(':') != std::string::npos)
      std::abort();
    if (!qm::base::is_valid_utf8(name) || !qm::base::is_valid_utf8(value)) std::abort();
  }
  return 0;
}
