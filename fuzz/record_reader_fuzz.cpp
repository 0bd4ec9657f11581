// The stored-record readers on arbitrary bytes, through sample records that use every
// kind of field: no crash; whatever reads is written, and the written text reads back
// to an equal record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "testdata/json/sample_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::base;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto directory = read_stored_text<samples::Directory>(text);
  if (!directory) return 0;
  // Unknown keys are dropped and nothing nests deeper than it was read, so the record
  // can always be written.
  const auto written = to_stored_text(*directory);
  if (!written) std::abort();
  const auto back = read_stored_text<samples::Directory>(*written);
  if (!back || !(*back == *directory)) std::abort();
  return 0;
}
