#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Little-endian fields and UTF-16LE text, as the compound-file, .msg and compressed-RTF
// formats store them. Readers check bounds before they call these.
namespace qm::formats {

inline uint16_t le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}
inline uint32_t le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(le16(b, at)) | static_cast<uint32_t>(le16(b, at + 2)) << 16;
}
inline uint64_t le64(std::string_view b, size_t at) {
  return static_cast<uint64_t>(le32(b, at)) | static_cast<uint64_t>(le32(b, at + 4)) << 32;
}

inline void append_le16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
inline void append_le32(std::string& out, uint32_t v) {
  append_le16(out, static_cast<uint16_t>(v & 0xFFFF));
  append_le16(out, static_cast<uint16_t>(v >> 16));
}
inline void store_le16(std::string& out, size_t at, uint16_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8);
}
inline void store_le32(std::string& out, size_t at, uint32_t v) {
  store_le16(out, at, static_cast<uint16_t>(v & 0xFFFF));
  store_le16(out, at + 2, static_cast<uint16_t>(v >> 16));
}

// The UTF-16LE bytes of UTF-8 text, without a terminator.
std::string utf16le_bytes(std::string_view text);

// UTF-16LE bytes to UTF-8: an odd last byte ignored, ending at the first zero code unit,
// unpaired surrogates made U+FFFD.
std::string decode_utf16le_text(std::string_view bytes);

}  // namespace qm::formats
