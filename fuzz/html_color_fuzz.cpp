// The colour and CSS value parsers on arbitrary bytes: no crash, and a parsed colour written
// as hexadecimal parses back to itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "html/css_color.h"
#include "html/css_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const auto& color :
       {qm::html::parse_css_color(input), qm::html::parse_attribute_color(input),
        qm::html::find_color_in_value(input), qm::html::parse_hex_color(input)}) {
    if (color && qm::html::parse_css_color(qm::html::color_to_hex(*color)) != color) std::abort();
  }
  qm::html::parse_css_length(input, 16);
  qm::html::parse_length_list(input, 16);
  if (const auto size = qm::html::parse_font_size(input, 12); size && (*size < 1 || *size > 400)) {
    std::abort();
  }
  qm::html::parse_font_size_attribute(input);
  if (const auto family = qm::html::sanitize_font_family(input); family && family->size() > 257) {
    std::abort();
  }
  return 0;
}
