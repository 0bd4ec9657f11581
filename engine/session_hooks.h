#pragma once

// The narrow seams through which the engine core calls subsystems that are built apart
// (send/receive, search, options and settings, mail views, compose). Each is a plain
// function pointer; a null one stands for "nothing to do" (or, for option_lookup, "every
// option at its default, read as none"). default_session_hooks() is the one place where
// the programs' sessions get them: a subsystem that lands sets its pointer there.

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "engine/command_error.h"
#include "model/ids.h"
#include "model/mailbox.h"
#include "store/journal_op.h"

namespace qm::engine {

struct Session;

struct SessionHooks {
  // Send/receive: queues the server operations that the change from `before` to the
  // session's data implies, for each account's next run. Called once per outermost
  // undoable command that succeeded.
  void (*queue_server_changes)(Session& session, const model::Mailbox& before) = nullptr;

  // Search: keeps the index in step with the ops handed to the journal.
  void (*index_apply_ops)(Session& session, std::span<const store::JournalOp> ops) = nullptr;

  // Options: the option's current value (the stored one, else the table's default);
  // none for a key the table does not hold.
  std::optional<base::JsonValue> (*option_lookup)(const Session& session,
                                                  std::string_view key) = nullptr;

  // Mail views: the ids of the items of the current view, in display order.
  std::vector<model::ItemId> (*view_item_ids)(const Session& session) = nullptr;

  // Module views: the ids of the rows a contacts, tasks or notes folder shows, in
  // display order.
  std::vector<model::ItemId> (*module_folder_item_ids)(const Session& session,
                                                       model::FolderId folder) = nullptr;

  // Compose: the attachment reminder before `compose.send`. An answer ends the command
  // with it before anything else runs.
  std::optional<CommandResult> (*before_send)(Session& session,
                                              const base::JsonValue& args) = nullptr;

  // Settings: after every command that got past its availability check, with its id and
  // result: remembers the compose toggles a command reported, writes the view-held values
  // back into the options and saves settings.json. An error is logged by the dispatcher
  // and does not change the command's result.
  std::expected<void, CommandError> (*after_command)(Session& session, std::string_view id,
                                                     const CommandResult& result) = nullptr;

  // Profile files beside the store (account secrets, settings.json, the calendar time
  // zone), read once when Session::open has built the session.
  void (*load_profile)(Session& session, const std::filesystem::path& folder) = nullptr;

  // Calendar views: sets Session::calendar_offset_min to the offset of the default
  // calendar's named time zone at the session clock's time; true when it changed. A
  // calendar without a usable zone leaves the offset as the option gave it.
  bool (*refresh_calendar_offset)(Session& session) = nullptr;
};

// The hooks every session starts with.
SessionHooks default_session_hooks();

// The option's value through the hook; none when no hook is set or the key is unknown.
std::optional<base::JsonValue> option_lookup(const Session& session, std::string_view key);
// The option as a flag: false unless it is the boolean true.
bool option_bool(const Session& session, std::string_view key);

}  // namespace qm::engine
