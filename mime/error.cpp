#include "mime/error.h"

#include <utility>

namespace qm::mime {

MimeError too_large_error(uint64_t bytes) { return {MimeError::Kind::TooLarge, bytes, {}}; }
MimeError malformed_error(std::string detail) {
  return {MimeError::Kind::Malformed, 0, std::move(detail)};
}
MimeError invalid_address_error(std::string detail) {
  return {MimeError::Kind::InvalidAddress, 0, std::move(detail)};
}
MimeError invalid_date_error(std::string detail) {
  return {MimeError::Kind::InvalidDate, 0, std::move(detail)};
}

std::string format_mime_error(const MimeError& error) {
  switch (error.kind) {
    case MimeError::Kind::TooLarge:
      return "message too large (" + std::to_string(error.bytes) + " bytes)";
    case MimeError::Kind::Malformed:
      return "malformed message: " + error.detail;
    case MimeError::Kind::InvalidAddress:
      return "invalid address: " + error.detail;
    case MimeError::Kind::InvalidDate:
      return "invalid date: " + error.detail;
  }
  return {};
}

}  // namespace qm::mime
