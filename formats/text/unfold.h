#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::formats {

inline constexpr size_t kMaxLogicalLines = 1000000;
inline constexpr size_t kMaxLogicalLineBytes = 1048576;

// The logical lines of vCard or iCalendar text. CR LF and lone CR end lines; a line that
// begins with a space or tab continues the previous one without that character (dropped once
// the previous one passes kMaxLogicalLineBytes - 1 bytes); blank lines are skipped; reading
// stops at kMaxLogicalLines; longer lines are cut to kMaxLogicalLineBytes characters.
std::vector<std::string> unfold_lines(std::string_view text);

}  // namespace qm::formats
