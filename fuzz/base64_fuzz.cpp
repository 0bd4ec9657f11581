// Base64 decoders on arbitrary text: no crash, and whatever decodes re-encodes and decodes to
// the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::base;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto bytes = base64_decode(text)) {
    if (base64_decode(base64_encode(*bytes)) != *bytes) std::abort();
  }
  const std::string tolerant = base64_decode_tolerant(text);
  if (base64_decode_tolerant(base64_encode(tolerant)) != tolerant) std::abort();
  if (const auto bytes = base64url_decode(text)) {
    // The strict decoder accepts one spelling per byte string (padding aside).
    const std::string again = base64url_encode(*bytes);
    if (base64url_decode(again) != *bytes) std::abort();
    if (text.substr(0, again.size()) != again) std::abort();
  }
  // The input as bytes also round-trips through both encoders.
  if (base64_decode(base64_encode(text)) != std::string(text)) std::abort();
  if (base64url_decode(base64url_encode(text)) != std::string(text)) std::abort();
  return 0;
}
