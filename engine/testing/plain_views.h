#pragma once

// Stand-ins for the view hooks in engine tests that must not depend on how the mail and
// module views sort: every folder shows its items in ascending id, ungrouped.

#include <optional>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "engine/session.h"

namespace qm::engine::testing {

// The mail items of the current folder, ascending.
std::vector<model::ItemId> plain_mail_rows(const Session& session);

// The contacts, tasks and notes of the folder, ascending.
std::vector<model::ItemId> plain_module_rows(const Session& session, model::FolderId folder);

// Sets the view hooks to the two above (view_item_ids included).
void use_plain_views(Session& session);

// An option hook under which only "mail.readingPane.markReadOnSelectionChange" is set
// (true); every other option reads as none.
std::optional<base::JsonValue> mark_read_on_selection(const Session& session, std::string_view key);

}  // namespace qm::engine::testing
