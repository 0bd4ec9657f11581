#pragma once

#include "render/font_catalog.h"

namespace qm::render::testing {

// One catalogue of the compiled-in faces for a whole test program, so faces are parsed once.
const FontCatalog& shared_catalog();

}  // namespace qm::render::testing
