// The theme file reader on arbitrary text: no crash; a theme that reads writes text that
// reads back equal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/state/theme_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const auto theme =
      engine::read_theme_file(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!theme) return 0;
  const auto written = engine::write_theme_file(*theme);
  if (!written) std::abort();
  const auto back = engine::read_theme_file(*written);
  if (!back || !(*back == *theme)) std::abort();
  return 0;
}
