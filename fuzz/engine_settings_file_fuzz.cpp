// settings.json on arbitrary bytes: no crash; a file that reads is written in a form that
// reads back equal, and the options it holds pass the option gate a second time
// unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/options/option_values.h"
#include "engine/settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const auto file =
      engine::read_settings_file(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!file) return 0;
  const auto written = engine::serialize_settings_file(*file);
  if (!written) return 0;  // a value nested too deep to write back
  const auto back = engine::read_settings_file(*written);
  if (!back || !(*back == *file)) std::abort();
  const auto [values, messages] = engine::import_stored_settings(file->settings);
  engine::OptionValues again;
  for (const auto& [key, value] : values.values) {
    const auto stored = engine::set_option(again, key, value);
    if (!stored || !(*stored == value)) std::abort();
  }
  if (!(again.values == values.values)) std::abort();
  return 0;
}
