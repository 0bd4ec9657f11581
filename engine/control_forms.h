#pragma once

// JSON forms that the control channel of the windowed program and the command-line
// program's headless backend answer alike.

#include "base/json_value.h"

namespace qm::engine {

struct Session;

// One object per registry command, in registry order: {"enabled": whether its
// availability check gives no reason, "id", "label", "location", "params": the argument
// schema text, "shortcut"}.
base::JsonValue command_rows_json(const Session& session);

// {"focus": the focused item or null, "folder": the current folder, "items": the
// selected ids in selection order}.
base::JsonValue selection_json(const Session& session);

}  // namespace qm::engine
