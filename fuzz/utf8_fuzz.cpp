// Lossy UTF-8 decoding of arbitrary bytes: the repaired text must be valid, stepping with
// decode_utf8 must agree with it, and cuts must land on character boundaries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/unicode.h"
#include "base/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::base;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string repaired = to_valid_utf8(bytes);
  if (!is_valid_utf8(repaired)) std::abort();
  if (is_valid_utf8(bytes) != (repaired == bytes)) std::abort();

  std::string stepped;
  size_t pos = 0;
  while (pos < bytes.size()) append_utf8(stepped, decode_utf8(bytes, pos));
  if (stepped != repaired || pos != bytes.size()) std::abort();
  if (count_scalars(bytes) != count_scalars(repaired)) std::abort();

  const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  if (!is_valid_utf8(truncate_utf8(repaired, cut))) std::abort();
  if (truncate_utf8(repaired, cut).size() > cut) std::abort();
  if (count_scalars(truncate_scalars(repaired, cut)) != std::min(cut, count_scalars(repaired))) {
    std::abort();
  }

  const std::string lower = to_lower(bytes);
  if (!is_valid_utf8(lower)) std::abort();
  const std::string_view trimmed = trim_white_space(repaired);
  if (!is_valid_utf8(trimmed)) std::abort();
  return 0;
}
