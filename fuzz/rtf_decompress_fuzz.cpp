// Compressed RTF: no crash, output bounded by its header; text conversion never fails;
// whatever is decompressed compresses and decompresses back to itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/msg/compressed_rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::formats;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  (void)convert_rtf(in, true);
  (void)convert_rtf(in, false);
  const auto rtf = decompress_rtf(in);
  if (!rtf) return 0;
  if (rtf->size() > kMaxRtfBytes) std::abort();
  if (decompress_rtf(compress_rtf(*rtf)).value() != *rtf) std::abort();
  (void)rtf_to_text(*rtf);
  return 0;
}
