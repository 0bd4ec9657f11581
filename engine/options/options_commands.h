#pragma once

// The options module: the commands options.open, options.set, options.get and
// options.reset, and the two functions through which other modules write or read one
// option by key. Besides the rows of the option table they reach a few values that the
// session keeps in its view state:
//
//   view.zoom (10 to 500), view.darkMode, view.statusBar, view.favorites,
//   view.ribbonCollapsed, view.simplifiedRibbon, sendReceive.workOffline (true/false),
//   view.folderPane ("normal", "minimized", "off"), view.readingPane ("right", "bottom",
//   "off")
//
// and they read the six mirrored options (session_settings.h) from the session's copy.
// The keys sendReceive.autoMinutes and sendReceive.sendImmediately stand for
// advanced.sendReceiveMinutes and advanced.sendImmediately.

#include <optional>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "engine/command_error.h"
#include "engine/command_spec.h"
#include "engine/options/option_table.h"

namespace qm::engine {

struct Session;

inline constexpr std::string_view kOptionsLogTarget = "quillmere_engine::cmd::options";

// The four records, in this order: options.open, options.set, options.get, options.reset.
std::vector<CommandSpec> options_command_table();

// The key an alias stands for; every other key as given.
std::string_view canonical_option_key(std::string_view key);

// Stores the value (view-state values in the session, others through set_option and the
// mirror), saves settings.json and answers the value now in effect. A value the key does
// not take changes nothing; a key with neither a row nor a view-state value is "option
// `{}` is not supported". When the save fails the change stays in effect and the answer
// is the failure "The setting was changed but could not be saved: {error}", so that no
// caller reports a change that will be lost.
CommandResult set_option_aliased(Session& session, std::string_view key,
                                 const base::JsonValue& value);

// The value now in effect; none when the key names no option.
std::optional<base::JsonValue> get_option_aliased(const Session& session, std::string_view key);

// The JSON description of a row: its place, label, kind with its bounds or choices,
// default, value now in effect and effect class.
base::JsonValue option_descriptor(const Session& session, const OptionRow& row);

}  // namespace qm::engine
