#pragma once

#include <cstdint>

namespace qm::model {

// A colour of four 8-bit channels; alpha 255 is opaque. Equal when all four are.
struct Color {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;

  friend bool operator==(const Color&, const Color&) = default;
};

// The opaque colour of a 0xRRGGBB value; the top byte is ignored.
constexpr Color color_from_rgb(uint32_t rgb) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb), 255};
}

}  // namespace qm::model
