#pragma once

// Time-zone names as users type and the program stores them, and the occurrences of a
// recurring appointment in its own zone.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ics/expand.h"
#include "formats/ics/zone.h"
#include "model/appointment.h"

namespace qm::engine {

// The zones a picker offers, in picker order.
std::span<const std::string_view> common_time_zone_names();

// The zone a trimmed name or fixed-offset form names; none for an empty text, one longer
// than 64 bytes, one holding control or white-space characters, or an unknown name.
std::optional<formats::ZoneRules> parse_time_zone(std::string_view text);
bool is_valid_time_zone(std::string_view text);

// The zone's UTC offset in minutes at the instant; none for an unknown zone.
std::optional<int32_t> zone_offset_at(std::string_view text, int64_t unix);

// "(UTC-05:00) America/New York": the offset at the instant (+00:00 for an unknown zone)
// and the trimmed name with blanks for underscores.
std::string time_zone_label(std::string_view text, int64_t unix);

// The spelling to store: a common zone's own spelling (ASCII case ignored), else the
// trimmed text; none for an unknown zone.
std::optional<std::string> canonical_time_zone_name(std::string_view text);

inline constexpr size_t kMaxOccurrences = 10000;
inline constexpr uint64_t kMaxOccurrenceSteps = 200000;

// The occurrences of the appointment in [from, to), its recurrence expanded in `zone`
// from its local start, excluded dates matched to the second; at most `max` (and at most
// 10,000) occurrences and 200,000 steps. Without a readable rule, the appointment itself
// when it overlaps the window.
std::vector<formats::Occurrence> expand_occurrences(const model::Appointment& appointment,
                                                    formats::ZoneRules zone, int64_t from,
                                                    int64_t to, size_t max);

}  // namespace qm::engine
