// CSS font-family lists from message styles: parsing and resolution never fail, always
// give a face of the catalogue, and keep their limits.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "render/font_families.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qm::render::FontCatalog catalog = qm::render::load_font_catalog();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const uint16_t weight = size > 0 ? static_cast<uint16_t>(data[0] * 8) : 0;
  const uint16_t face = qm::render::resolve_font(catalog, input, weight, size % 2 == 1);
  if (face >= qm::render::kCatalogFaceCount) std::abort();
  const auto names = qm::render::parse_font_families(input);
  if (names.size() > 64) std::abort();
  for (const auto& name : names) {
    if (name.empty()) std::abort();
    qm::render::resolve_family_name(name);
  }
  return 0;
}
