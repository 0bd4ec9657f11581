#pragma once

// How a handler that needs the user's input asks for a dialog: it queues a Dialog request
// and answers at once, changing nothing else; the dialog's OK later runs a command with
// the fields the user filled in.

#include <string_view>

#include "base/json_value.h"
#include "engine/command_error.h"

namespace qm::engine {

struct Session;

// Queues Dialog(name, payload) and answers {"dialog": name}.
base::JsonValue request_dialog(Session& session, std::string_view name, base::JsonValue payload);

// The same, as a command's success.
CommandResult push_ui_request(Session& session, std::string_view name, base::JsonValue payload);

// Queues Dialog(name, a copy of the arguments) and answers {"dialog": name, "params":
// the arguments as given}.
CommandResult dialog_result(Session& session, std::string_view name, const base::JsonValue& args);

}  // namespace qm::engine
