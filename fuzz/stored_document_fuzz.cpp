// The stored document reader on arbitrary text: no crash, and a document that reads
// writes again (nothing read nests deeper than the writer allows), reads back equal
// and writes the same bytes a second time.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/record.h"
#include "stored/document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto doc = base::read_stored_text<model::Doc>(text);
  if (!doc) return 0;
  const auto written = base::to_stored_text(*doc);
  if (!written) std::abort();
  const auto back = base::read_stored_text<model::Doc>(*written);
  if (!back || !(*back == *doc)) std::abort();
  const auto again = base::to_stored_text(*back);
  if (!again || *again != *written) std::abort();
  return 0;
}
