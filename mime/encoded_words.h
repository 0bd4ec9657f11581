#pragma once

// RFC 2047 encoded words in header text.
#include <string>
#include <string_view>

namespace qm::mime {

// Decodes every valid encoded word; white space between adjacent words goes, and the
// bytes of adjacent words in one charset are converted together. Never fails.
std::string decode_header_text(std::string_view text);
// Printable ASCII without "=?" and "?=" comes back unchanged; otherwise the words that
// need it become UTF-8 encoded words. Words too long to fold are encoded as well, so a
// header line never needs to exceed 998 octets.
std::string encode_header_text(std::string_view text);
// One or more encoded words of at most `max_len` characters (16 to 75), joined by
// single spaces; B or Q, whichever is shorter for the whole run.
std::string encode_as_encoded_words(std::string_view text, size_t max_len);
enum class WordEncoding { B, Q };
std::string make_encoded_word(std::string_view bytes, WordEncoding encoding);
std::string decode_q_encoding(std::string_view bytes);

// A word longer than this many octets cannot be folded into a header line of at most
// 998 octets together with a header name, so the writers encode it.
inline constexpr size_t kMaxUnfoldableWord = 900;

}  // namespace qm::mime
