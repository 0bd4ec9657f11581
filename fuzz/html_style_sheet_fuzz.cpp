// Style sheets and declaration blocks on arbitrary bytes: no crash, the limits hold, and
// matching stays within its budget.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "html/style_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  qm::html::StyleSheet sheet;
  qm::html::add_style_text(sheet, input);
  qm::html::add_style_text(sheet, input);
  if (sheet.rules.size() > qm::html::kMaxStyleRules) std::abort();
  if (qm::html::parse_declarations(input).size() > qm::html::kMaxDeclarations) std::abort();
  // The first words of the input as an element: tag, id and classes.
  const size_t space = input.find(' ');
  const std::string_view tag = input.substr(0, std::min<size_t>(space, 16));
  const auto key = qm::html::make_element_key(tag, input.substr(0, 8), input.substr(0, 64));
  uint64_t budget = 100'000;
  qm::html::match_element(sheet, key, budget);
  return 0;
}
