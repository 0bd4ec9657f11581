#pragma once

// Standard output of quillmere-cli: every text leaves in one piece, and a reader that
// closed the pipe ends the output quietly.

#include <expected>
#include <string>
#include <string_view>

#include "base/json_value.h"

namespace qm::cli {

// Writes all of `text` to standard output. A closed pipe counts as success; any other
// failure is "cannot write output: {system's description}".
std::expected<void, std::string> write_stdout(std::string_view text);

// The value in the indented JSON form followed by one line feed, as one write_stdout.
std::expected<void, std::string> print_json(const base::JsonValue& value);

// The indented JSON text of a value, as print_json writes it (without the line feed).
std::string indented_json(const base::JsonValue& value);

// One line "quillmere-cli: {text}" on standard error.
void print_error_line(std::string_view text);

}  // namespace qm::cli
