#pragma once

#include <expected>
#include <span>
#include <string>

#include "apps/quillmere-cli/cli_command.h"

namespace qm::cli {

// The text of --help.
std::string_view help_text();

// "quillmere-cli {version} (git {commit, ten digits}, {build date})" and a line feed.
std::string version_line();

// Runs one parsed command; the error text of a failure.
std::expected<void, std::string> cli_main(const CliCommand& command);

// The whole program: parses the arguments (without the program name), runs the command,
// prints a failure as "quillmere-cli: {text}" on standard error. The exit code: 0, 1 when
// the command failed, 2 when the arguments could not be parsed.
int cli_entry(std::span<const std::string> args);

}  // namespace qm::cli
