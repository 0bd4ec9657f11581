#pragma once

#include <cstdint>
#include <string>

namespace qm::engine {

// A byte count for people: "{n} bytes" below 1 KB, whole KB rounded up below 1 MB, else
// tenths of a MB rounded up ("1.1 MB").
std::string format_size(uint64_t bytes);

// The decimal digits with a comma before every group of three from the right ("1,234,567").
std::string group_digits(uint64_t number);

}  // namespace qm::engine
