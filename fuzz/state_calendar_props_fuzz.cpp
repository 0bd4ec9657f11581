// A calendar folder's text on arbitrary bytes: no crash; properties that read compose a
// text that reads back to the same properties.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/state/calendar_props.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string notice;
  const engine::CalendarProps props = engine::calendar_props_of_folder(input, &notice);
  const auto text = engine::calendar_folder_text(props, nullptr);
  if (text && !(engine::calendar_props_of_folder(*text) == props)) std::abort();
  if (!text && !(props == engine::CalendarProps{})) std::abort();
  (void)engine::calendar_props_from_text(input);
  return 0;
}
