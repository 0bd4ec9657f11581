#pragma once

// The application command module: the ribbon's display mode, the Quick Access Toolbar,
// copying and pasting messages, undo and redo, and the main window's state. The window
// commands only change the session's view state, from which the user interface draws.

#include <vector>

#include "engine/command_spec.h"

namespace qm::engine {

// The module's records in their order, app.copy first and app.redo last; the registry
// places the table first.
std::vector<CommandSpec> app_command_table();

}  // namespace qm::engine
