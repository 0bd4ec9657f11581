#pragma once

// Message dates: tolerant reading of RFC 5322 and ISO 8601 dates, the RFC 5322 and ISO
// forms written by the system, and civil fields of a DateTime.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/date_time.h"
#include "mime/error.h"

namespace qm::mime {

using base::CivilDateTime;
using base::DateTime;
using base::datetime_to_civil;

// None when a field is out of range; a second of 60 lands on the next minute; the
// offset must lie strictly between -6000 and 6000 minutes.
std::optional<DateTime> datetime_from_civil(int32_t year, uint8_t month, uint8_t day, uint8_t hour,
                                            uint8_t minute, uint8_t second, int32_t offset_min);
// InvalidDate with the first 64 characters of the text when nothing can be read.
std::expected<DateTime, MimeError> parse_mail_date(std::string_view text);
// "Thu, 01 Jan 1970 00:00:00 +0000".
std::string format_mail_date(const DateTime& dt);
// "1970-01-01T00:00:00Z", "1969-12-31T19:00:00-05:00".
std::string format_iso_datetime(const DateTime& dt);
// The clock's time in whole seconds (0 before 1970), offset 0.
DateTime now_datetime(const base::Clock& clock = base::system_clock());

}  // namespace qm::mime
