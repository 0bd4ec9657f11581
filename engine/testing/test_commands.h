#pragma once

// A command table for the engine's own tests and benchmarks: small commands over every
// kind of change (mail, folders, contacts, categories), failures, throws and nested
// runs, plus app.undo and app.redo over the session's history.

#include <expected>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "base/json_value_writer.h"
#include "engine/command_error.h"
#include "engine/command_spec.h"
#include "engine/session.h"
#include "model/mailbox.h"
#include "store/store_env.h"

namespace qm::engine::testing {

// The records, unsorted. Ids begin with "test." except app.undo and app.redo.
//   test.newMail {"folder", "subject"?}        undoable; answers {"id"}
//   test.markRead {"id", "read"?}              undoable; flips (or sets) the read flag
//   test.moveMail {"id", "folder"}             undoable
//   test.deleteMail {"id"}                     undoable; removes it for good
//   test.createFolder {"parent", "name"}       undoable; answers {"id"}
//   test.deleteFolder {"folder"}               undoable; the model's delete
//   test.addContact {"name"}                   undoable; answers {"id"}
//   test.editContact {"id", "name"}            undoable
//   test.addCategory {"name"}                  undoable
//   test.select {"ids"}                        not undoable; sets the selection
//   test.failAfterChange                       undoable; adds a category, then fails
//   test.failUnsaved                           not undoable; adds and journals a category, fails
//   test.throwBeforeOps                        undoable; adds a category, then throws
//   test.throwAfterOps                         undoable; adds and journals a category, throws
//   test.throwUnsaved                          not undoable; adds a category, then throws
//   test.nested {"commands": [[id, args]…]}    undoable; runs each through the dispatcher
//   test.plainNested {"commands": …}           not undoable; the same
//   test.plainNestedThenThrow {"commands": …}  not undoable; the same, then throws
//   test.unavailable                           its check answers "not today"
//   test.throwingCheck                         its check throws
//   test.badParams                             always "bad parameters: `x` (number) required"
//   app.undo, app.redo                         undoable flag set; call undo and redo
std::vector<CommandSpec> test_command_table();

// A result as tests compare it: the error as shown, else the value as compact JSON, an
// integer in decimal, or "ok" for any other value.
template <class T>
std::string outcome(const std::expected<T, CommandError>& result) {
  if (!result) return fmt_command_error(result.error());
  if constexpr (std::is_same_v<T, base::JsonValue>) {
    return base::to_json(*result).value_or("");
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(*result);
  } else {
    return "ok";
  }
}

// A small data set: the default data set with an extra mail folder "Projects" under the
// Inbox, a few messages in the Inbox, two contacts and no more.
model::Mailbox sample_data();

// Writes `data` as the profile's snapshot and opens a session over the folder with the
// test commands. Throws when the store cannot be opened.
Session open_profile(const std::filesystem::path& folder, const model::Mailbox& data,
                     store::StoreEnv env = {});

// The data set a fresh store of the profile folder loads: its files are copied aside
// (the session keeps the lock of the folder itself) and opened there.
model::Mailbox reload_profile(const std::filesystem::path& folder);

// The data set as a replay must give it back: the id counter is only raised by what
// was journaled, so it is left out of comparisons.
model::Mailbox without_counter(model::Mailbox data);

}  // namespace qm::engine::testing
