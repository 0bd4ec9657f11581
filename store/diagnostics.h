#pragma once

#include <string_view>

namespace qm::store {

// Targets of the store's diagnostics (base/log.h). Diagnostics never fail an operation.
inline constexpr std::string_view kStoreTarget = "quillmere_store";
inline constexpr std::string_view kJournalTarget = "quillmere_store::journal";
inline constexpr std::string_view kLockTarget = "quillmere_store::lock";

}  // namespace qm::store
