#pragma once

// The help command module: each command names the dialog the windowed program shows,
// queues it and answers with it, so that the command line and the tool server see the
// same answer. None changes the data set or the view state.

#include <vector>

#include "base/json_value.h"
#include "engine/command_spec.h"

namespace qm::engine {

// The module's six records, help.help first and help.contactSupport last; always
// available, none undoable.
std::vector<CommandSpec> help_command_table();

// {"arch", "license", "name": "Quillmere", "os": "linux", "version"}, built afresh.
base::JsonValue product_info();

}  // namespace qm::engine
