#pragma once

#include <expected>
#include <memory>
#include <span>
#include <vector>

#include "model/ids.h"
#include "model/mail_item.h"
#include "model/model_error.h"

namespace qm::model {

struct Mailbox;

// Files the mail items into `target`, in the order given, and returns the ids that moved;
// unknown ids and items already there are skipped. NoSuchFolder for an unknown target,
// NotAllowed when the target does not hold mail; then nothing moves.
std::expected<std::vector<ItemId>, ModelError> move_mail_to_folder(Mailbox& mailbox,
                                                                   std::span<const ItemId> ids,
                                                                   FolderId target);

// Moves each item into its account's Deleted Items, or removes it for good when it is
// there already (or below it), its folder is unknown, or its account has no Deleted Items.
// Returns the records as they were before the call, in the order of the ids; unknown ids
// are skipped, and an id given twice is handled once. Never fails.
std::vector<std::shared_ptr<const MailItem>> delete_mail_items(Mailbox& mailbox,
                                                               std::span<const ItemId> ids);

}  // namespace qm::model
