#pragma once

#include <string_view>

#include "model/mailbox.h"

namespace qm::model {

// The name of the local account when none is given.
inline constexpr std::string_view kDefaultDataFileName = "Quillmere Data File";

// The data set a new profile starts with: one local account, the default, named by the
// trimmed display name (kDefaultDataFileName when that is blank) as display and sender
// name; its fifteen default folders with ids 1 to 15 and the Inbox opened; Inbox, Sent
// Items, Drafts and Deleted Items on the Favorites list in that order; the six default
// categories and quick steps. Never fails.
Mailbox create_default_mailbox(std::string_view display_name);

}  // namespace qm::model
