#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The line layer shared by the vCard and iCalendar readers and writers.
namespace qm::formats {

struct ContentParam {
  std::string name;                 // upper case when read
  std::vector<std::string> values;  // plain text: caret escapes undone
};

struct ContentLine {
  std::string name;                  // upper case when read
  std::vector<ContentParam> params;  // in line order
  std::string value;                 // as written: not trimmed, not unescaped
  std::optional<std::string> group;  // vCard group (item1 of item1.EMAIL)
};

inline constexpr size_t kMaxParamsPerLine = 64;
inline constexpr size_t kMaxValuesPerParam = 64;

// One unfolded logical line as a property; nothing when the line is not one (no colon or
// semicolon, empty name, unterminated quoted value, parameter without a delimiter after it).
// Bare vCard 2.1 parameters become TYPE (or ENCODING for B, BASE64, QUOTED-PRINTABLE).
std::optional<ContentLine> parse_content_line(std::string_view line);

// Appends the line folded at 75 octets (never inside a character), ending in CR LF.
// Parameter values are escaped here; the name and value are written as stored.
void write_content_line(const ContentLine& line, std::string& out);

// The first value of the first parameter of that name (ASCII case ignored) that has one.
std::optional<std::string_view> property_param(const ContentLine& line, std::string_view name);

// A line with one value per parameter and no group.
ContentLine new_content_line(std::string name,
                             std::vector<std::pair<std::string, std::string>> params,
                             std::string value);

}  // namespace qm::formats
