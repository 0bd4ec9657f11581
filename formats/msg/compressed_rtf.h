#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

// Compressed RTF (the LZFu form .msg files keep formatted bodies in) and the text and HTML
// that an RTF body carries.
namespace qm::formats {

inline constexpr uint64_t kMaxRtfBytes = 67108864;

// The RTF bytes; "compressed RTF header too short" or "unknown compressed RTF type 0x…".
// A damaged or truncated stream gives what was decoded before the damage.
std::expected<std::string, std::string> decompress_rtf(std::string_view bytes);

// The LZFu form of RTF bytes, with its header.
std::string compress_rtf(std::string_view rtf);

// The CRC of compressed RTF payloads: the CRC-32 table, initial value 0, no final inversion.
uint32_t rtf_crc(std::string_view bytes, uint32_t crc = 0);

// The plain text of the RTF (text mode), or the HTML it encapsulates.
std::string convert_rtf(std::string_view rtf, bool text_mode);

// The plain text without trailing white space.
std::string rtf_to_text(std::string_view rtf);

}  // namespace qm::formats
