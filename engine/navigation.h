#pragma once

// Moving the user between modules and folders, the folder list, and the handlers of
// nav.people and nav.selectAll. The rest of the navigation module builds its commands on
// these.

#include <expected>

#include "base/json_value.h"
#include "engine/command_error.h"
#include "engine/view_state.h"
#include "model/folder.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

// When mail.readingPane.markReadOnSelectionChange is on, marks the focused mail item read.
void mark_focused_read(Session& session);

// Makes the folder current: marks the focused item read (as the option says), clears the
// search text when the folder changes, empties the selection and the focus. The folder
// is not looked up.
void select_folder(Session& session, model::FolderId folder);

// Makes the module current, remembering the folder of the module left, and opens the
// module's remembered folder, else (when the current folder is not of the module's kind)
// its default-role folder in the working account, else in any account.
void switch_module(Session& session, Module module);

// Opens the folder in the module that shows it (from Folders the module stays) and
// answers {"folder", "module", "name"}; BadParams "no folder with id {id}" when none has it.
CommandResult go_to_folder(Session& session, model::FolderId folder);

// Opens the folder with the role in the working account, else the lowest-id one of any
// account; Failed "there is no {name} folder" ("Inbox", "Outbox", …) when none has it.
CommandResult go_to_role_folder(Session& session, model::FolderRole role);

// {"folder": current folder, "module": name}.
base::JsonValue module_result(const Session& session);
// {"focus": id or null, "folder", "items": the selection, "module"}.
base::JsonValue selection_result(const Session& session);

// One row per folder of every listed account: accounts in stored order, top-level
// folders in display order, each followed depth first by the folders below it; each row
// {"depth", "id", "kind", "name", "path"}, `path` the names from the top joined with "\".
base::JsonValue folder_path_rows(const Session& session);

// The folder kind as folder rows write it: "Mail", "Calendar", "Contacts", "Tasks",
// "Notes", "Journal", "SearchRoot" or "Search".
std::string_view folder_kind_name(model::FolderKind kind);

// Handler of nav.people: switches to People and answers module_result.
CommandResult nav_people(Session& session, const base::JsonValue& args);
// Handler of nav.selectAll: selects every item of the current view (the focus stays when
// it is among them, else the first), changing no stored data; answers selection_result.
CommandResult nav_select_all(Session& session, const base::JsonValue& args);

}  // namespace qm::engine
