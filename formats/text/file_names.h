#pragma once

#include <string>
#include <string_view>

namespace qm::formats {

// The text with control characters and each of " * / : < > ? \ | made "_"; nothing is
// trimmed or cut.
std::string sanitize_file_name(std::string_view text);

}  // namespace qm::formats
