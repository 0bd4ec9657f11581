#pragma once

// Content-Transfer-Encoding codecs: Base64, quoted-printable and x-uuencode. No codec
// fails; malformed input decodes as far as it goes. Encoders write CR LF line ends.
#include <string>
#include <string_view>

namespace qm::mime {

// "base64", "quoted-printable", "x-uuencode", or "" for no transformation (7bit, 8bit,
// binary, unknown or missing labels).
std::string_view normalize_transfer_encoding(std::string_view label);

std::string decode_transfer_encoding(std::string_view body, std::string_view label);
// Lenient Base64: bytes outside the alphabet are skipped, missing padding is accepted,
// and "=" closes a group; decoding goes on after it only while clean Base64 follows, so a
// footer after the data is not decoded (base64_decode_tolerant).
std::string decode_base64(std::string_view bytes);
std::string decode_quoted_printable(std::string_view bytes);
std::string decode_uuencode(std::string_view bytes);

std::string encode_transfer_encoding(std::string_view data, std::string_view label,
                                     std::string_view file_name);
// Base64 cut into lines of 76 characters joined by CR LF, none after the last.
std::string encode_base64_lines(std::string_view bytes);
// Lines of at most 76 characters; never ends with a line end of its own.
std::string encode_quoted_printable(std::string_view bytes);
std::string encode_uuencode(std::string_view bytes, std::string_view file_name);

}  // namespace qm::mime
