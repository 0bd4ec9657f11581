#pragma once

#include <string_view>

#include "mime/charset.h"

namespace qm::mime {

// The encoding that a WHATWG label names (the label already trimmed and lower case),
// including the "replacement" encoding; null when the standard has no such label.
const Encoding* whatwg_encoding(std::string_view label);
// The encoding of a WHATWG name such as "windows-1252".
const Encoding& encoding_named(std::string_view name);

}  // namespace qm::mime
