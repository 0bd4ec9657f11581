#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/content/component.h"
#include "formats/ics/zone.h"

namespace qm::formats {

// The zone of a VTIMEZONE component; nothing without a TZID or without any usable
// observance (unless the TZID names a fixed offset).
std::optional<ZoneRules> parse_vtimezone(const Component& vtimezone);

// A VTIMEZONE describing the zone (at most 64 observances).
Component write_vtimezone(const ZoneRules& zone);

// "UTC+05:30" for 330 minutes: the TZID that fixed-offset date-times are written under.
std::string fixed_offset_tzid(int32_t offset_min);

// The VTIMEZONE of one fixed offset, under fixed_offset_tzid.
Component fixed_offset_vtimezone(int32_t offset_min);

// The first name of the built-in row whose offsets agree with the zone's at noon UTC of
// each of the 731 days from 1 January of `year` (clamped to 1971-2400); nothing for a zone
// whose offset does not change in that time or that no row matches.
std::optional<std::string> matching_builtin_zone_name(const ZoneRules& zone, int64_t year);

// Whether two zones give the same offsets at those 731 samples.
bool zone_offsets_agree(const ZoneRules& a, const ZoneRules& b, int64_t year);

// The same against the zones of the system's database, for zones the table lacks.
std::optional<std::string> matching_system_zone_name(const ZoneRules& zone, int64_t year);

}  // namespace qm::formats
