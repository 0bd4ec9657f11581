#pragma once

// The `mcp` command: the tool server on standard input and output.

#include <expected>
#include <string>

#include "apps/quillmere-cli/cli_command.h"

namespace qm::cli {

// Opens the backend the target names, announces it with one line on standard error and
// serves requests until standard input ends; the opening, connection or input/output
// error's text otherwise. A profile is opened as it is: no secrets move anywhere.
std::expected<void, std::string> run_mcp(const command::Mcp& mcp);

}  // namespace qm::cli
