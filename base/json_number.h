#pragma once

// Number texts shared by the JSON reader and writers. Every written number reads back
// to the value written; a value no reader would accept (an infinity, NaN) is written
// as the value the reader makes of an out-of-range number instead.

#include <cstddef>
#include <string_view>

namespace qm::base {

// Room for the longest text of format_json_double and format_stored_float.
inline constexpr size_t kJsonNumberTextMax = 32;

// The shortest text that reads back to `value` as the same 64-bit float, always with a
// fraction or exponent so that it reads back as a float: "1.0", "0.1", "1e16",
// "1.5e-7", "-0.0". Plain notation for decimal exponents -5 to 15. An infinity is
// written as the largest finite value of its sign, NaN as 0.0. Returns the length.
size_t format_json_double(double value, char* out);

// The stored form of a single-precision value: the shortest text that reads back to
// the same 32-bit float; zero as "0.0"; plain notation with at least one fractional
// digit when the decimal exponent of the first significant digit is -6 to 12 ("100.0",
// "0.000001"); otherwise "1e+13", "1.5e-7". An infinity is written as the largest
// finite single-precision value of its sign, NaN as 0.0. Returns the length.
size_t format_stored_float(float value, char* out);

// The value of a JSON number token that the tokenizer has checked. Magnitudes beyond
// the type's range become its largest finite value of the same sign; magnitudes too
// small become zero of the same sign.
double json_number_to_double(std::string_view token);
float json_number_to_float(std::string_view token);

}  // namespace qm::base
