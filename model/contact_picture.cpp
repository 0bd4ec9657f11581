#include "model/contact_picture.h"

namespace qm::model {
namespace {

uint32_t byte_at(std::string_view b, size_t i) {
  return static_cast<unsigned char>(b[i]);
}

uint32_t be16(std::string_view b, size_t i) {
  return byte_at(b, i) << 8 | byte_at(b, i + 1);
}
uint32_t le16(std::string_view b, size_t i) {
  return byte_at(b, i + 1) << 8 | byte_at(b, i);
}
uint32_t be32(std::string_view b, size_t i) {
  return be16(b, i) << 16 | be16(b, i + 2);
}

bool is_start_of_frame(uint32_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<std::pair<uint32_t, uint32_t>> jpeg_dimensions(std::string_view b) {
  const size_t n = b.size();
  size_t p = 2;  // just after the start-of-image marker
  for (int skips = 0;; ++skips) {
    if (p >= n || byte_at(b, p) != 0xFF || p + 1 >= n) return std::nullopt;
    const uint32_t marker = byte_at(b, p + 1);
    if (is_start_of_frame(marker)) {
      if (p + 9 > n) return std::nullopt;
      return std::pair{be16(b, p + 7), be16(b, p + 5)};
    }
    if (p + 4 > n) return std::nullopt;
    if (skips == kMaxJpegSegmentSkips) return std::nullopt;
    p += 2 + be16(b, p + 2);
  }
}

}  // namespace

std::optional<ContactPicture> sniff_picture_type(std::string_view bytes) {
  const size_t n = bytes.size();
  if (n == 0 || n > kMaxPictureBytes) return std::nullopt;
  const char* type = nullptr;
  if (bytes.starts_with("\x89PNG\r\n\x1a\n"))
    type = "image/png";
  else if (n < 3)
    return std::nullopt;
  else if (bytes.starts_with("\xFF\xD8\xFF"))
    type = "image/jpeg";
  else if (n < 6)
    return std::nullopt;
  else if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
    type = "image/gif";
  if (!type) return std::nullopt;
  return ContactPicture{type, std::string(bytes)};
}

std::optional<std::pair<uint32_t, uint32_t>> picture_dimensions(const ContactPicture& picture) {
  const std::string_view b = picture.data;
  if (picture.mime == "image/png") {
    if (b.size() < 24) return std::nullopt;
    return std::pair{be32(b, 16), be32(b, 20)};
  }
  if (picture.mime == "image/gif") {
    if (b.size() < 10) return std::nullopt;
    return std::pair{le16(b, 6), le16(b, 8)};
  }
  if (picture.mime == "image/jpeg") return jpeg_dimensions(b);
  return std::nullopt;
}

}  // namespace qm::model
