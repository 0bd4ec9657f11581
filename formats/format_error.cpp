#include "formats/format_error.h"

#include <utility>

namespace qm::formats {

FormatError too_large_error(std::string_view format, uint64_t size, uint64_t limit) {
  return {FormatError::Kind::TooLarge, format, size, limit, {}};
}
FormatError malformed_error(std::string_view format, std::string detail) {
  return {FormatError::Kind::Malformed, format, 0, 0, std::move(detail)};
}
FormatError unsupported_error(std::string_view format, std::string detail) {
  return {FormatError::Kind::Unsupported, format, 0, 0, std::move(detail)};
}
FormatError io_error(std::string detail) {
  return {FormatError::Kind::Io, {}, 0, 0, std::move(detail)};
}

std::string format_error_text(const FormatError& error) {
  const std::string format(error.format);
  switch (error.kind) {
    case FormatError::Kind::TooLarge:
      return format + " input too large (" + std::to_string(error.size) + " bytes; the limit is " +
             std::to_string(error.limit) + ")";
    case FormatError::Kind::Malformed:
      return "malformed " + format + ": " + error.detail;
    case FormatError::Kind::Unsupported:
      return "unsupported " + format + ": " + error.detail;
    case FormatError::Kind::Io:
      return "i/o: " + error.detail;
  }
  return {};
}

}  // namespace qm::formats
