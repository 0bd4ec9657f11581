#pragma once

#include <optional>
#include <string>
#include <string_view>

// Base64 of RFC 4648. Byte strings are held in std::string.
namespace qm::base {

// Standard alphabet ("+", "/") with "=" padding, on one line: 4 * ceil(n / 3) characters.
std::string base64_encode(std::string_view bytes);

// URL-safe alphabet ("-", "_") without padding, as OAuth's PKCE values and state use.
std::string base64url_encode(std::string_view bytes);

// The lenient decoding of stored Base64 (contact pictures): standard alphabet; CR, LF,
// space and "=" are skipped wherever they stand; any other byte (tab, "-", "_", bytes of
// 0x80 and above) gives nothing. Left-over bits that make no whole byte are dropped, so a
// lone final character adds nothing.
std::optional<std::string> base64_decode(std::string_view text);

// The tolerant decoding of Base64 in mail (bodies, encoded words): never fails. Bytes
// outside the standard alphabet and "=" are skipped; "=" ends the current group of four,
// flushing the whole bytes it holds. Decoding goes on after padding only when the rest of
// its line, or else the next non-blank line, is clean Base64 (alphabet and "=" only, in
// whole groups of four), so concatenated padded texts decode as their concatenation while
// a footer after the data ("-----", "List footer: ...") is left out. A pending group at the
// end is flushed the same way.
std::string base64_decode_tolerant(std::string_view text);

// Strict decoding of the URL-safe alphabet: "=" padding may be present (only at the end,
// completing the last group) or absent; anything else, a final group of one character, or
// non-zero left-over bits give nothing.
std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace qm::base
