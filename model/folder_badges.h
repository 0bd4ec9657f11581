#pragma once

#include <optional>
#include <string>

#include "model/ids.h"

namespace qm::model {

struct Mailbox;

// Drafts, Junk Email and Outbox count all their mail items; every other folder counts its
// unread ones.

// "Inbox: 3 unread messages", "Outbox: 1 item", or the bare name when the count is 0;
// the empty text for an unknown folder.
std::string folder_tooltip_text(const Mailbox& mailbox, FolderId folder);

// The count as the folder tree shows it: "[2]" for the three counted-in-full folders, "3"
// for the others; none for an unknown folder or a count of 0.
std::optional<std::string> folder_count_badge(const Mailbox& mailbox, FolderId folder);

}  // namespace qm::model
