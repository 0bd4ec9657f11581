#pragma once

#include <string_view>

namespace qm::mailfiles {

// Targets of the import and export diagnostics (base/log.h).
inline constexpr std::string_view kImportTarget = "quillmere_store::import";
inline constexpr std::string_view kMboxTarget = "quillmere_store::mbox";

}  // namespace qm::mailfiles
