#pragma once

#include <optional>
#include <string_view>

#include "base/json_value.h"
#include "engine/command_error.h"

namespace qm::engine {

struct Session;

// Whether a command can run now: none, or the reason it cannot, a constant text for the
// user. Reads the session only.
using AvailabilityCheck = std::optional<std::string_view> (*)(const Session& session);

// Runs a command with exclusive access to the session; the arguments are normally an
// object. Expected failures are returned; a throw is a fault that the dispatcher catches.
using CommandHandler = CommandResult (*)(Session& session, const base::JsonValue& args);

// The check shared by every command that may always run: never a reason.
std::optional<std::string_view> always_available(const Session& session);

// One command of the registry. Every text is a compiled-in constant; a record owns
// nothing and is copied freely.
struct CommandSpec {
  std::string_view id;        // dotted camel case, module word first: "mail.markRead"
  std::string_view label;     // shown to the user; also the label of its undo step
  std::string_view location;  // "Home › Respond"; several places joined by "; "
  std::string_view shortcut;  // "Mod+Alt+Shift+S", alternatives joined by " / "; may be empty
  std::string_view schema;    // `{"folder"?: number}`, for people and tools; may be empty
  AvailabilityCheck available = &always_available;
  CommandHandler handler = nullptr;
  bool undoable = false;  // the dispatcher keeps an undo step for a run that changed data
  // Moves the user around; what it changes on the way (a message marked read) is undone
  // with the steps of neighbouring navigation commands and never costs an edit its place
  // in the undo history.
  bool navigation = false;
};

}  // namespace qm::engine
