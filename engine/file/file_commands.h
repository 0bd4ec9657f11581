#pragma once

// The File tab's commands.

#include <vector>

#include "engine/command_spec.h"

namespace qm::engine {

// The File tab's command records, in their table order.
std::vector<CommandSpec> file_command_table();

}  // namespace qm::engine
