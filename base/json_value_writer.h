#pragma once

#include <expected>
#include <string>

#include "base/json_error.h"
#include "base/json_value.h"
#include "base/json_writer.h"

namespace qm::base {

// The text of `value`: object members in ascending byte order of their keys, integers
// in decimal, floats in their shortest round-trip form (an infinity as the largest
// finite value of its sign, NaN as 0.0). The indented form ends without a line feed.
// Fails only for a value nested deeper than 127 levels, which no reader accepts.
std::expected<std::string, JsonWriteError> to_json(const JsonValue& value,
                                                   JsonStyle style = JsonStyle::Compact);

// Writes `value` at the writer's position; false with the error held by `out`.
bool write_json_value(JsonWriter& out, const JsonValue& value);

}  // namespace qm::base
