#include "render/testing/shared_catalog.h"

namespace qm::render::testing {

const FontCatalog& shared_catalog() {
  static const FontCatalog catalog = load_font_catalog();
  return catalog;
}

}  // namespace qm::render::testing
