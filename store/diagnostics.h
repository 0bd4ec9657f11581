#pragma once

#include <string_view>

namespace qm::store {

// Targets of the store's diagnostics.
inline constexpr std::string_view kStoreTarget = "quillmere_store";
inline constexpr std::string_view kJournalTarget = "quillmere_store::journal";
inline constexpr std::string_view kLockTarget = "quillmere_store::lock";

// Logs a warning. Diagnostics never fail an operation.
void warn(std::string_view target, std::string_view text);

}  // namespace qm::store
