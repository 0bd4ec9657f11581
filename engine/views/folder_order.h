#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "model/ids.h"

namespace qm::engine {

struct Session;

inline constexpr std::string_view kShowAllFoldersAZ = "state.showAllFoldersAZ";

// The account's folders under `parent` (none: its top level) in the order the folder pane
// lists them: the stored order (default folders first by role, then the user's positions,
// then names), or by lower-cased name and id alone while "Show All Folders A to Z" is on.
std::vector<model::FolderId> display_subfolders(const Session& session, model::AccountId account,
                                                std::optional<model::FolderId> parent);

}  // namespace qm::engine
