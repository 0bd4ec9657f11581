#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes of imported contact and calendar files to text.
namespace qm::formats {

// A UTF-8 mark is dropped and the rest read as UTF-8; a UTF-16 LE or BE mark selects that
// encoding; without a mark valid UTF-8 is kept and anything else read as windows-1252.
// Malformed input becomes U+FFFD. Never fails.
std::string decode_text_bytes(std::string_view bytes);

// "=" and two hex digits become that byte; a final "=" is dropped; any other "=" stays.
std::string decode_quoted_printable_bytes(std::string_view bytes);

// The first `count` characters (scalar values) of the text, or all of it.
std::string take_chars(std::string_view text, size_t count);

}  // namespace qm::formats
