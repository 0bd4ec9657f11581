#pragma once

#include <cstdint>
#include <string_view>

#include "base/json_reader.h"

namespace qm::store {

// Reads an unsigned integer of at most `max` at the reader's position. Anything else (a
// negative or fractional number, a larger one, another kind of value) fails the reader
// with "invalid value: integer `-1`, expected u64" or "invalid type: …, expected u64",
// where u64 is `type_name`.
bool read_unsigned(base::JsonReader& in, uint64_t max, std::string_view type_name,
                   uint64_t& out);

}  // namespace qm::store
