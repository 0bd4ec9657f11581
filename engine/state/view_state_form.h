#pragma once

// The JSON form of the main window's ui state (ViewState), kept as the `view` member of
// settings.json, and the repairs applied when it is loaded.
//
//   {"module": "Mail", "folder_pane": "Normal", "favorites_visible": true, ...,
//    "collapsed_groups": {"42": ["Today", "\u0001mail.view={...}"]}, ...}
//
// Every member may be missing (it keeps its default); the array form lists the 22
// members in declaration order and may end early. Enumerations are their names, or a
// one-key object {"Tasks": null}.

#include <expected>
#include <span>
#include <string>

#include "base/json_value.h"
#include "base/record.h"
#include "engine/command_spec.h"
#include "engine/view_state.h"
#include "model/mailbox.h"

namespace qm::base {

template <>
const StoredType& stored_type<engine::Module>();
template <>
const StoredType& stored_type<engine::FolderPaneState>();
template <>
const StoredType& stored_type<engine::SearchScope>();
template <>
const StoredType& stored_type<engine::ViewState>();

}  // namespace qm::base

namespace qm::engine {

// Reads the state from a parsed value (object or array form); the reader's message on
// failure. Null and every other JSON type fail ("struct ViewState").
std::expected<ViewState, std::string> read_view_state(const base::JsonValue& value);

// The state as a JSON object value with all 22 members. Per-folder lists longer than the
// load cap are cut first (cap_state_entries), so nothing written is dropped at the next
// load. Fails only for a value that cannot be written as JSON.
std::expected<base::JsonValue, std::string> write_view_state(const ViewState& state);

// The `view` member that settings.json keeps: the state with an empty `search` and
// `minimized` false, which live only while the program runs.
std::expected<base::JsonValue, std::string> write_view_state_for_settings(ViewState state);

// The repairs made to a state read from settings.json, in order: a zoom outside 10 to 500
// other than 0 becomes 100; quick-access ids without a command in `registry` (sorted) go,
// the list is cut to 64 and direct repeats are reduced to one; the lists of folders that
// `data` does not hold, or that hold more than 64 strings, go; `search` is emptied,
// `minimized` and `work_offline` are cleared and `module` becomes Mail; more than 1440
// send/receive minutes become 30.
void normalise_loaded_view_state(ViewState& state, std::span<const CommandSpec> registry,
                                 const model::Mailbox& data);

}  // namespace qm::engine
