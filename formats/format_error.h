#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::formats {

// The one error type of the file-format readers and writers. format_error_text gives the
// text users see; the format names are the short file-type words "ics", "vcf", "csv", "msg".
struct FormatError {
  enum class Kind { TooLarge, Malformed, Unsupported, Io };
  Kind kind = Kind::Malformed;
  std::string_view format;  // static text; empty for Io
  uint64_t size = 0;        // TooLarge
  uint64_t limit = 0;       // TooLarge
  std::string detail;       // Malformed, Unsupported, Io

  friend bool operator==(const FormatError&, const FormatError&) = default;
};

inline constexpr uint64_t kIcsLimit = 33554432;
inline constexpr uint64_t kVcfLimit = 33554432;
inline constexpr uint64_t kCsvLimit = 67108864;
inline constexpr uint64_t kMsgLimit = 67108864;

FormatError too_large_error(std::string_view format, uint64_t size, uint64_t limit);
FormatError malformed_error(std::string_view format, std::string detail);
FormatError unsupported_error(std::string_view format, std::string detail);
FormatError io_error(std::string detail);

// "{format} input too large ({size} bytes; the limit is {limit})", "malformed {format}: …",
// "unsupported {format}: …", "i/o: …".
std::string format_error_text(const FormatError& error);

}  // namespace qm::formats
