#include "engine/command_error.h"

#include <fmt/format.h>

#include <utility>

namespace qm::engine {

CommandError unknown_command(std::string_view id) {
  return {CommandErrorKind::UnknownCommand, std::string(id)};
}

CommandError bad_params(std::string message) {
  return {CommandErrorKind::BadParams, std::move(message)};
}

CommandError not_available(std::string reason) {
  return {CommandErrorKind::NotAvailable, std::move(reason)};
}

CommandError command_failed(std::string message) {
  return {CommandErrorKind::Failed, std::move(message)};
}

std::string fmt_command_error(const CommandError& error) {
  switch (error.kind) {
    case CommandErrorKind::UnknownCommand:
      return fmt::format("unknown command `{}`", error.text);
    case CommandErrorKind::BadParams:
      return "bad parameters: " + error.text;
    case CommandErrorKind::NotAvailable:
      return "not available: " + error.text;
    case CommandErrorKind::Failed:
      break;
  }
  return error.text;
}

}  // namespace qm::engine
