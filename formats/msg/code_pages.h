#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::formats {

// The WHATWG encoding label of a Windows code page; windows-1252 for numbers the table
// lacks.
std::string_view encoding_for_code_page(uint32_t code_page);

// Bytes in a code page to UTF-8, without byte-order-mark handling; malformed input becomes
// U+FFFD. UTF-16 code pages (1200, 1201) decode the whole text, zero code units included.
std::string decode_code_page(std::string_view bytes, uint32_t code_page);

// A zero-terminated 8-bit text value in a code page: cut at the first zero byte, or for
// the UTF-16 code pages at the first zero code unit, so that their text is read in full.
std::string decode_terminated_text(std::string_view bytes, uint32_t code_page);

}  // namespace qm::formats
