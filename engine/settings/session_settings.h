#pragma once

// How a session keeps its settings: the option values, the ui state and the recent
// searches, read from settings.json when a profile opens and written back after every
// command whose run changed the file's text. Six options also live in session members
// that the engine reads all the time; they follow the options here, and the options
// follow them after every command:
//
//   advanced.sendImmediately     view.send_immediately
//   advanced.sendReceiveMinutes  view.auto_send_receive_minutes
//   general.theme                view.dark ("system" leaves it alone)
//   search.scope                 view.search_scope
//   search.includeDeleted        search->include_deleted
//   calendar.timeZone            calendar_offset_min

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"
#include "engine/command_error.h"

namespace qm::engine {

struct Session;

// Reads settings.json of the folder into the session; never fails. No file: defaults.
// A file that is too large or not in the file's form is renamed to settings.json.bad
// and the defaults stay, with an error notice; a file the system could not read (a
// permission, a busy device) stays in place, the defaults stay, and the session then
// refuses to write over it (save_settings fails). Option values that the table refuses
// are dropped with a warning each. Then mirrors the six options into the session,
// applies advanced.startFolder and remembers the text it would write now.
void load_settings(Session& session, const std::filesystem::path& folder);

// Writes settings.json when its text differs from the text last read or written.
// Success without a profile folder or when nothing changed; else the write's error
// ("cannot write {path}: {error}"), the last text kept so that the next save tries again.
std::expected<void, CommandError> save_settings(Session& session);

// The text save_settings would write now; none without a profile folder or when the
// values cannot be written as JSON.
std::optional<std::string> serialize_settings(const Session& session);

// Sets the session member of one of the six mirrored options from the option's value;
// other keys are ignored.
void mirror_settings_into_state(Session& session, std::string_view key);

// Opens advanced.startFolder when it names a folder: its path (backslashes between the
// names) in ascending folder id, else its name, ASCII case ignored. The module follows
// the folder's kind and the selection is emptied. Nothing happens for an unknown name.
void apply_start_folder(Session& session);

// The session's value of an option, as the session's option_lookup hook reads it.
std::optional<base::JsonValue> session_option_lookup(const Session& session, std::string_view key);

// What follows every command (the dispatcher's after_command hook): a compose toggle the
// command reported becomes the option's value, the mirrored members are written back into
// the options (a value the option refuses is ignored), the theme option follows the dark
// flag, and the settings are saved; the save's error is the result.
std::expected<void, CommandError> settings_after_command(Session& session, std::string_view id,
                                                         const CommandResult& result);

}  // namespace qm::engine
