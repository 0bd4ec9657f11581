#pragma once

// What the stored-record readers share between their files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm::base {

// The names a reader expected, each in backticks: "`a`", "`a` or `b`", or
// "one of `a`, `b`, `c`".
std::string expected_names(const std::vector<std::string_view>& names);

class JsonReader;

// The key of an id-keyed map, at its opening quotation mark: the id's digits (or a
// leading '-') right inside the quotes, fitting 32 or 64 bits, and the closing quote
// right after them.
bool read_id_key(JsonReader& in, bool u32, uint64_t& id);

}  // namespace qm::base
