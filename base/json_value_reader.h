#pragma once

#include <expected>
#include <string_view>

#include "base/json_error.h"
#include "base/json_reader.h"
#include "base/json_value.h"

namespace qm::base {

// Reads one whole JSON text: exactly one value followed by nothing but whitespace.
// Arrays and objects nest at most 127 deep; of a key given twice the last counts.
// Strings must be valid UTF-8. A number too large for a 64-bit float reads as the
// largest finite value of its sign, so every value that to_json writes reads back.
std::expected<JsonValue, JsonError> read_json(std::string_view text);

// Reads one value at the reader's position into `out`, charging its arrays and objects
// to the reader's nesting budget. Returns false with the error recorded in `in`.
bool read_json_value(JsonReader& in, JsonValue& out);

}  // namespace qm::base
