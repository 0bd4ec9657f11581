#pragma once

#include <string>
#include <string_view>

namespace qm::html {

// Where a text with character references stands: running text, or an attribute value
// (where U+0000 becomes U+FFFD rather than vanishing, and a semicolon-less legacy name
// followed by "=" or a letter or digit is left as written).
enum class RefContext { Text, Attribute };

// The text with its numeric and named character references decoded as HTML does;
// references that are unknown or incomplete stay as written. Never fails.
std::string decode_char_refs(std::string_view text, RefContext context);

// Appends the decoded form of `text` to `out`; the same rules as decode_char_refs.
void append_decoded_char_refs(std::string& out, std::string_view text, RefContext context);

}  // namespace qm::html
