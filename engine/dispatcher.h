#pragma once

#include <string_view>

#include "base/json_value.h"
#include "engine/command_error.h"

namespace qm::engine {

struct Session;

// Runs a command by id: the one entry for the ribbon, menus, shortcuts, dialogs, rules,
// quick steps, the command line and the tool server, on the UI thread. In order:
//   1. finds the id in the sorted registry (else UnknownCommand with the id as given);
//   2. asks the availability check (a reason gives NotAvailable);
//   3. the pre-steps tied to compose.send, file.exit and mail.delete;
//   4. copies the data set when the command is undoable (app.undo and app.redo excepted);
//   5. runs the handler;
//   6. with a copy: on success journals the difference and pushes one undo step, on
//      failure puts the data set back as it was; a command run inside another command
//      that holds a copy pushes no step and journals nothing of its own, since the outer
//      command covers the whole change;
//   7. keeps the selection valid and lets the settings follow (SessionHooks::after_command).
// A handler or check that throws is caught and logged; the result is the failure
// "command `{id}` panicked: {message}", and the handler's run leaves the data set, the
// pending ops, the history and the nesting as they were, so the session stays usable.
// Handlers may call execute_command themselves.
CommandResult execute_command(Session& session, std::string_view id, const base::JsonValue& args);

}  // namespace qm::engine
