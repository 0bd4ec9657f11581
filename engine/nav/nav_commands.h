#pragma once

// The navigation command module: the module rail, folders by id, role or dialog, and the
// selection within the current view.

#include <vector>

#include "engine/command_spec.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

// The module's 17 records, nav.mail first and nav.lastItem last. Every one is always
// available and, but for nav.selectAll, undoable (moving marks the message left read
// when the reading-pane option says so); all are navigation commands.
std::vector<CommandSpec> nav_command_table();

// The ids the current folder shows, in display order: a contacts, tasks or notes
// folder's module rows, else the message list's rows.
std::vector<model::ItemId> visible_item_ids(const Session& session);

}  // namespace qm::engine
