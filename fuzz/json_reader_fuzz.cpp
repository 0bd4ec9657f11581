// The JSON reader on arbitrary bytes: no crash; whatever reads is written in both forms
// and reads back equal; skipping a value accepts exactly what reading accepts, except
// for nesting, which only reading limits.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json_reader.h"
#include "base/json_value_reader.h"
#include "base/json_value_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::base;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto value = read_json(text);
  JsonReader skipper(text);
  const bool skipped = skipper.skip_value() && skipper.finish();
  if (value) {
    if (!skipped) std::abort();
    for (const JsonStyle style : {JsonStyle::Compact, JsonStyle::Indented}) {
      const auto written = to_json(*value, style);
      if (!written) std::abort();
      const auto back = read_json(*written);
      if (!back || !(*back == *value)) std::abort();
    }
  } else if (skipped && value.error().message != json_fault::kRecursionLimit) {
    std::abort();
  }
  return 0;
}
