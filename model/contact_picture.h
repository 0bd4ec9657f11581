#pragma once

// Contact pictures recognised from their bytes, and their pixel sizes from headers.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "model/contact.h"

namespace qm::model {

inline constexpr size_t kMaxPictureBytes = 512 * 1024;
// The JPEG walk gives up after this many skipped segments.
inline constexpr int kMaxJpegSegmentSkips = 999;

// A picture holding a copy of the bytes when they start like a PNG, JPEG or GIF
// file; none when empty, larger than kMaxPictureBytes or none of the three.
std::optional<ContactPicture> sniff_picture_type(std::string_view bytes);

// (width, height) in pixels read from the header of the type the picture names
// (exactly "image/png", "image/gif" or "image/jpeg"); none when it cannot be read.
std::optional<std::pair<uint32_t, uint32_t>> picture_dimensions(const ContactPicture& picture);

}  // namespace qm::model
