#pragma once

// Parsing of quillmere-cli's arguments. No input or output and no session: every fault
// is one of the fixed error texts, which main prints before exiting with code 2.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "apps/quillmere-cli/cli_command.h"

namespace qm::cli {

// The command that the arguments (without the program name) ask for, or the error text.
std::expected<CliCommand, std::string> parse_cli_args(std::span<const std::string> args);

// The origin after another --sample or --profile: the same origin given twice is kept
// (profile paths compared component by component, "\" and "/" alike); anything else is
// "give only one of --sample and --profile".
std::expected<SessionSource, std::string> set_origin(const std::optional<SessionSource>& origin,
                                                     SessionSource next);

// "unexpected argument `{}` (try --help)" naming the first extra argument, if any.
std::expected<void, std::string> check_no_extra_args(std::span<const std::string> extra);

// One --cmd value, "ID" or "ID={json object}".
std::expected<CmdSpec, std::string> parse_cmd_spec(std::string_view value);

}  // namespace qm::cli
