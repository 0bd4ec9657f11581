#pragma once

// Standard output of quillmere-cli: every text leaves in one piece, and a reader that
// closed the pipe ends the output quietly. Subjects, names and bodies come from outside
// input, so nothing the program prints carries a control character that a terminal would
// act on.

#include <expected>
#include <string>
#include <string_view>

#include "base/json_value.h"

namespace qm::cli {

// `text` as it may reach a terminal: every control character (C0, DEL, C1) other than tab
// and line feed is dropped, and bytes that are not UTF-8 become U+FFFD.
std::string terminal_text(std::string_view text);

// Writes all of terminal_text(`text`) to standard output. A closed pipe counts as success;
// any other failure is "cannot write output: {system's description}".
std::expected<void, std::string> write_stdout(std::string_view text);

// The value in the indented JSON form followed by one line feed, as one write_stdout.
std::expected<void, std::string> print_json(const base::JsonValue& value);

// The indented JSON text of a value, as print_json writes it (without the line feed). DEL
// and the C1 controls in strings are written as \u escapes, like the other controls, so
// the text reaches a terminal whole.
std::string indented_json(const base::JsonValue& value);

// One line "quillmere-cli: {terminal_text(text)}" on standard error.
void print_error_line(std::string_view text);

}  // namespace qm::cli
