#pragma once

#include <string_view>

namespace qm::cli {

// The commit the program was built from (hexadecimal; "unknown" outside a checkout) and
// the build date as YYYY-MM-DD, fixed when the build is configured.
std::string_view build_commit();
std::string_view build_date();

}  // namespace qm::cli
