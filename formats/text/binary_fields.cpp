#include "formats/text/binary_fields.h"

#include "base/utf8.h"

namespace qm::formats {

std::string utf16le_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size();) {
    const char32_t c = base::decode_utf8(text, i);
    if (c >= 0x10000) {
      append_le16(out, static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
      append_le16(out, static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      append_le16(out, static_cast<uint16_t>(c));
    }
  }
  return out;
}

std::string decode_utf16le_text(std::string_view bytes) {
  std::string out;
  const size_t units = bytes.size() / 2;
  for (size_t i = 0; i < units; ++i) {
    const char32_t unit = le16(bytes, 2 * i);
    if (unit == 0) break;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const char32_t low = le16(bytes, 2 * i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        base::append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    base::append_utf8(out, unit >= 0xD800 && unit <= 0xDFFF ? base::kReplacementChar : unit);
  }
  return out;
}

}  // namespace qm::formats
