#pragma once

#include <span>

namespace qm::render {

// The bytes of the compiled-in font files, in the order of the face table
// (`load_font_catalog`): the fifteen catalogue faces, then the fallback faces.
std::span<const std::span<const unsigned char>> embedded_font_files();

}  // namespace qm::render
