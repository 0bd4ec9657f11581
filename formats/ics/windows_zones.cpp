#include "formats/ics/windows_zones.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace qm::formats {

std::optional<std::string> zone_for_windows_name(std::string_view name) {
  if (name.empty() || name.size() > 128) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString id;
  icu::TimeZone::getIDForWindowsID(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                       name.data(), static_cast<int32_t>(name.size()))),
                                   nullptr, id, status);
  if (U_FAILURE(status) || id.isEmpty()) return std::nullopt;
  std::string out;
  id.toUTF8String(out);
  return out;
}

}  // namespace qm::formats
