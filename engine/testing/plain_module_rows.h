#pragma once

// A stand-in for the module views in engine tests: a contacts, tasks or notes folder
// shows its items in ascending id.

#include <vector>

#include "engine/session.h"

namespace qm::engine::testing {

// The contacts, tasks and notes of the folder, ascending.
std::vector<model::ItemId> plain_module_rows(const Session& session, model::FolderId folder);

// Sets the module rows hook to the above.
void use_plain_module_rows(Session& session);

}  // namespace qm::engine::testing
