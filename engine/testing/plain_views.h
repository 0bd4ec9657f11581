#pragma once

// Stand-ins for the view hooks in engine tests that must not depend on how the mail and
// module views sort: every folder shows its items in ascending id, ungrouped.

#include <vector>

#include "engine/session.h"

namespace qm::engine::testing {

// The mail items of the current folder, ascending.
std::vector<model::ItemId> plain_mail_rows(const Session& session);

// The contacts, tasks and notes of the folder, ascending.
std::vector<model::ItemId> plain_module_rows(const Session& session, model::FolderId folder);

// Sets the view hooks to the two above (view_item_ids included).
void use_plain_views(Session& session);

}  // namespace qm::engine::testing
