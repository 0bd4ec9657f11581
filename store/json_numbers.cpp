#include "store/json_numbers.h"

#include <fmt/format.h>

namespace qm::store {

bool read_unsigned(base::JsonReader& in, uint64_t max, std::string_view type_name,
                   uint64_t& out) {
  const int c = in.peek();
  if (c == '-' || (c >= '0' && c <= '9')) {
    base::JsonNumber number;
    if (!in.read_number(number)) return false;
    switch (number.kind) {
      case base::JsonNumber::Kind::Unsigned:
        if (number.u <= max) {
          out = number.u;
          return true;
        }
        return in.fail(
            fmt::format("invalid value: integer `{}`, expected {}", number.u, type_name));
      case base::JsonNumber::Kind::Signed:
        return in.fail(
            fmt::format("invalid value: integer `{}`, expected {}", number.i, type_name));
      case base::JsonNumber::Kind::Float:
        return in.fail(fmt::format("invalid type: floating point `{}`, expected {}",
                                   number.text, type_name));
    }
  }
  std::string_view what;
  switch (c) {
    case '"':
      what = "string";
      break;
    case '[':
      what = "sequence";
      break;
    case '{':
      what = "map";
      break;
    case 't':
    case 'f':
      what = "boolean";
      break;
    case 'n':
      what = "null";
      break;
    case base::JsonReader::kEnd:
      return in.fail_next(base::json_fault::kEofValue);
    default:
      return in.fail_next(base::json_fault::kExpectedValue);
  }
  // Check the value is well formed first, so that a syntax fault is reported as such.
  if (!in.skip_value()) return false;
  return in.fail(fmt::format("invalid type: {}, expected {}", what, type_name));
}

}  // namespace qm::store
