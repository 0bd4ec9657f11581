#pragma once

#include <cstdint>
#include <string>

namespace qm::mime {

// The one error type of the MIME module. format_mime_error gives its user-facing text.
struct MimeError {
  enum class Kind { TooLarge, Malformed, InvalidAddress, InvalidDate };
  Kind kind = Kind::Malformed;
  uint64_t bytes = 0;  // TooLarge: the size of the refused input
  std::string detail;  // the other kinds: the text after the fixed prefix

  friend bool operator==(const MimeError&, const MimeError&) = default;
};

MimeError too_large_error(uint64_t bytes);
MimeError malformed_error(std::string detail);
MimeError invalid_address_error(std::string detail);
MimeError invalid_date_error(std::string detail);

// "message too large (N bytes)", "malformed message: …", "invalid address: …",
// "invalid date: …".
std::string format_mime_error(const MimeError& error);

}  // namespace qm::mime
