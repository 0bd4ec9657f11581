#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/command_spec.h"

namespace qm::engine {

// Every module's command table joined in the fixed module order (see the list in
// command_registry.cpp), each table's records in its own order; nothing sorted or
// dropped. A new list on every call: the session calls it once.
std::vector<CommandSpec> command_registry();

// The records sorted by id, bytes compared unsigned (a prefix before the longer id), by a
// stable sort; of records with equal ids only the first stays, so the table that comes
// first in the registry order wins.
std::vector<CommandSpec> sorted_registry(std::vector<CommandSpec> specs);

// Binary search of a sorted registry; found only when the whole id matches byte for byte
// (ids are case-sensitive). Null otherwise.
const CommandSpec* find_command(std::span<const CommandSpec> sorted, std::string_view id);

}  // namespace qm::engine
