#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::formats {

// The region zone ("Europe/Berlin") of a Windows zone name ("W. Europe Standard Time") by
// the Unicode CLDR mapping that ICU carries; nothing for other names.
std::optional<std::string> zone_for_windows_name(std::string_view name);

}  // namespace qm::formats
