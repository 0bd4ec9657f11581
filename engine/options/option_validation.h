#pragma once

// How a value offered for an option is checked against its row's kind and brought into
// the one form the option keeps.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"
#include "engine/options/option_table.h"

namespace qm::engine {

// The normalised value, or "`{key}` takes {what the kind expects}". Booleans also take
// "on"/"true"/"off"/"false" texts; integers also take whole floats below 10^15 and
// trimmed decimal texts; choices take an index, a value or a label (ASCII case ignored,
// trimmed); texts are kept untrimmed; times become "HH:MM"; weekday lists take a comma
// text or an array and come out in weekday order without repeats; lists of texts are
// trimmed, emptied entries and repeats (ASCII case ignored) dropped.
std::expected<base::JsonValue, std::string> validate_option_value(const OptionRow& row,
                                                                  const base::JsonValue& value);

// Minutes since midnight of "8", "8:05", "08:05", "8:05 PM" or "12am"; none for anything
// else ("24:00", "8:60", "13pm", "8.30", " 07 : 30 ").
std::optional<int> parse_time_of_day(std::string_view text);

// The index of the choice that a choice option would take for the value, or none.
std::optional<size_t> match_choice(std::span<const OptionChoice> choices,
                                   const base::JsonValue& value);

}  // namespace qm::engine
