#pragma once

#include <expected>
#include <vector>

#include "model/ids.h"
#include "model/mail_item.h"
#include "model/mailbox.h"
#include "store/store_error.h"

namespace qm::mailfiles {

// Files the item in the data set's mail under a fresh id and returns it. Fails with
// Corrupt "mailbox id space exhausted" when no id is left; the item is then dropped and
// the data set is unchanged.
std::expected<model::ItemId, store::StoreError> next_item_id(model::Mailbox& mailbox,
                                                             model::MailItem item);

// Files every item, in order, and returns their ids; on a failure nothing is filed and
// the data set (next_id included) is as it was.
std::expected<std::vector<model::ItemId>, store::StoreError> insert_imported_items(
    model::Mailbox& mailbox, std::vector<model::MailItem> items);

}  // namespace qm::mailfiles
