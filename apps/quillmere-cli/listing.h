#pragma once

// The `commands` and `parity` commands: they describe the program, not a mailbox.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"

namespace qm::cli {

// Whether a command row's id, label or location, lower-cased, contains the filter
// (already lower-cased).
bool command_row_matches(const base::JsonValue& row, std::string_view lower_filter);

// The rows that the filter keeps (every row without a filter), in order.
base::JsonArray filter_command_rows(const base::JsonValue& rows,
                                    const std::optional<std::string>& filter);

// The table of `commands`: "ID  SHORTCUT  LOCATION  LABEL", one line per row, and
// "{n} command(s)". Widths count characters; at least 2, 8 and 8.
std::string command_table_text(const base::JsonArray& rows);

// The text of `parity`: the summary sentence, an empty line, and the table per area.
std::string parity_text(const base::JsonValue& report);

std::expected<void, std::string> run_commands(bool json, const std::optional<std::string>& filter);
std::expected<void, std::string> run_parity(bool json);

}  // namespace qm::cli
