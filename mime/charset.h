#pragma once

// Bytes to text under a charset label from a message. The label table is the WHATWG
// Encoding Standard's, each encoding mapped explicitly to an ICU converter; informal aliases
// that it lacks are added. Nothing fails: unknown labels decode as UTF-8 and malformed
// bytes become U+FFFD.
#include <string>
#include <string_view>

namespace qm::mime {

struct Encoding {
  std::string_view name;  // the WHATWG name, e.g. "windows-1252"
  const char* icu_name;   // the ICU converter, or null when decoded by our own code
};

// Trimmed, outer quotes removed, cut at "*", ASCII lower case.
std::string normalize_charset_label(std::string_view label);
// The encoding of a label, or null (unknown, empty or "replacement").
const Encoding* encoding_for_label(std::string_view label);
// Strips a byte-order mark of this encoding only, then decodes.
std::string decode_with_encoding(const Encoding& encoding, std::string_view bytes);
std::string decode_charset(std::string_view bytes, std::string_view label);
// Whether the charset of a label switches state with escape or shift sequences (ISO-2022-JP,
// UTF-7), so that pieces of text in it cannot simply be joined before decoding.
bool is_stateful_charset(std::string_view label);
// Valid UTF-8 as it is; anything else read as windows-1252.
std::string decode_utf8_or_windows1252(std::string_view bytes);
std::string decode_windows1252(std::string_view bytes);
// RFC 2152 through ICU, read leniently: a malformed shift sequence vanishes and a byte of
// 0x80 or above becomes U+FFFD.
std::string decode_utf7(std::string_view bytes);

}  // namespace qm::mime
