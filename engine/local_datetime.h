#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"

namespace qm::engine {

// A local date, optionally with a time, read at `offset_min`: "YYYY-MM-DD" then, after a
// "T" or a blank, "HH:MM" or "HH:MM:SS". Pieces may carry a leading "+" and blanks around
// them; the year is 1 to 9999. None for anything else or a date or time that does not
// exist.
std::optional<base::DateTime> parse_local_datetime(std::string_view text, int32_t offset_min);

// "YYYY-MM-DDTHH:MM": the local date and time of `unix` at `offset_min`, the year with at
// least four digits, seconds left out. Total: extreme times saturate.
std::string format_iso_local(int64_t unix, int32_t offset_min);

}  // namespace qm::engine
