#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The escapes of content-line values (vCard and iCalendar) and of parameter values
// (RFC 6868). None of these fails.
namespace qm::formats {

// "\" "," ";" get a backslash, a line feed becomes "\n", a tab stays, other control
// characters (CR included) are dropped.
std::string escape_text_value(std::string_view text);

// "\n" and "\N" give a line feed, a backslash before any other character gives that
// character; a final backslash stays.
std::string unescape_text_value(std::string_view text);

// Pieces between unescaped separators, escapes kept; when `max_pieces` is reached the piece
// before that separator is the last and the rest is dropped. An empty text gives one piece.
std::vector<std::string> split_unescaped(std::string_view text, char separator, size_t max_pieces);
// split_unescaped, each piece through unescape_text_value.
std::vector<std::string> split_escaped_list(std::string_view text, char separator,
                                            size_t max_pieces);

// CR dropped, line feed "^n", double quote "^'", caret "^^"; control characters dropped;
// enclosed in double quotes when it holds "," ":" or ";".
std::string escape_param_value(std::string_view value);

// "^n" (lower case only), "^'" and "^^" undone; any other caret stays.
std::string unescape_param_value(std::string_view value);

// The text with its control characters (U+0000-U+001F, U+007F-U+009F) removed.
std::string remove_control_chars(std::string_view text);

}  // namespace qm::formats
