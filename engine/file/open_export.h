#pragma once

// file.openExport: import and export of mail, calendar and contact files.

#include <expected>

#include "base/json_value.h"
#include "engine/command_error.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

// The mail folder an import or export works on: `folder` as an id, or as a text naming a
// folder by id, path ("Inbox\Reports" or "Inbox/Reports") or name; without it the current
// folder. BadParams "no such folder {id}", "no such folder: {json}" or "\"{name}\" is not
// a mail folder".
std::expected<model::FolderId, CommandError> mail_folder_target(const Session& session,
                                                                const base::JsonValue& args);

// Handler of file.openExport. Without a text `action` it opens the "importExport" wizard;
// otherwise {"action", "path", "folder"?}: "import" picks the action from the file's
// extension or content (a folder is a Maildir); "importEml", "importMbox" and
// "importMaildir" file messages into the folder, "exportMbox" writes its messages, oldest
// first, into one mbox file that replaces `path`. The item-file, calendar and contact
// actions fail with "`{action}` is not available yet".
CommandResult open_export(Session& session, const base::JsonValue& args);

}  // namespace qm::engine
