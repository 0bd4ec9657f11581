#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/json_value.h"

namespace qm::engine {

enum class CommandErrorKind : uint8_t {
  UnknownCommand,  // text: the id as given
  BadParams,       // text: what is wrong with the arguments
  NotAvailable,    // text: why the command cannot run now
  Failed,          // text: the whole message
};

// The failure of a command run. The text is the carried part only; fmt_command_error
// gives what the user sees.
struct CommandError {
  CommandErrorKind kind = CommandErrorKind::Failed;
  std::string text;

  friend bool operator==(const CommandError&, const CommandError&) = default;
};

using CommandResult = std::expected<base::JsonValue, CommandError>;

CommandError unknown_command(std::string_view id);
CommandError bad_params(std::string message);
CommandError not_available(std::string reason);
CommandError command_failed(std::string message);

// "unknown command `{id}`", "bad parameters: {message}", "not available: {reason}" or the
// message alone. Every place that shows a command error as text uses it.
std::string fmt_command_error(const CommandError& error);

}  // namespace qm::engine
