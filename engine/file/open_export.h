#pragma once

// file.openExport: import and export of mail, calendar and contact files.

#include <expected>

#include "base/json_value.h"
#include "engine/command_error.h"
#include "model/folder.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

// The mail folder an import or export works on: `folder` as an id, or as a text naming a
// folder by id, path ("Inbox\Reports" or "Inbox/Reports") or name; without it the current
// folder. BadParams "no such folder {id}", "no such folder: {json}" or "\"{name}\" is not
// a mail folder".
std::expected<model::FolderId, CommandError> mail_folder_target(const Session& session,
                                                                const base::JsonValue& args);

// The calendar or contacts folder an import or export works on: `folder` as an id or a
// text naming one of `kind` (else BadParams "\"{name}\" cannot hold these items"); without
// it the folder with `role` in the account of the current folder (else the default or first
// account), else the first folder of `kind`; else "there is no Calendar folder" or "there
// is no Contacts folder".
std::expected<model::FolderId, CommandError> kind_folder_target(const Session& session,
                                                                const base::JsonValue& args,
                                                                model::FolderKind kind,
                                                                model::FolderRole role);

// Handler of file.openExport. Without a text `action` it opens the "importExport" wizard;
// otherwise {"action", "path", "folder"?}: "import" picks the action from the file's
// extension or content (a folder is a Maildir); "importEml", "importMbox" and
// "importMaildir" file messages into the folder, "exportMbox" writes its messages, oldest
// first, into one mbox file that replaces `path`; the .msg, calendar and contact actions
// are those of item_files.h.
CommandResult open_export(Session& session, const base::JsonValue& args);

}  // namespace qm::engine
