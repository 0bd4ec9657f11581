#pragma once

// Small text functions that model operations and command modules share.

#include <string>
#include <string_view>
#include <vector>

#include "mime/address.h"

namespace qm::model {

// Whether the needle, trimmed, occurs in the haystack with both lower-cased by the
// full Unicode mapping. A blank needle never matches.
bool contains_ignore_case(std::string_view haystack, std::string_view needle);

// The text on one line: white space dropped at both ends and every inner run made one
// blank, cut to at most `limit` characters, never ending in a blank.
std::string collapse_whitespace(std::string_view text, size_t limit);

// The first `count` characters of the text that are not control characters (below
// U+0020 and U+007F to U+009F), the control characters left out.
std::string take_printable_chars(std::string_view text, size_t count);

// "Name <address>" for each address with a display name (even an empty one), the
// bare address otherwise.
std::vector<std::string> address_texts(const std::vector<mime::Mailbox>& addresses);

}  // namespace qm::model
