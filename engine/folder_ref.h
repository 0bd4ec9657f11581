#pragma once

#include <expected>
#include <optional>

#include "base/json_value.h"
#include "engine/command_error.h"
#include "model/account.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

// The account the user works in: that of the current folder when it exists, else the
// first account marked default, else the first account; null without accounts.
const model::Account* working_account(const Session& session);

// The folder a number or a text names: a non-negative integer by id; a text by id when it
// is a decimal number naming a folder, else as a path ("Inbox\Projects", backslashes at
// the ends ignored), else as an account-qualified path ("Work\Inbox"), else as a name,
// all compared lower-cased; of several matches the working account's first, else the
// first by id. None for any other value or when nothing matches.
std::optional<model::FolderId> resolve_folder_ref(const Session& session,
                                                  const base::JsonValue& value);

// The folder the member `folder` names (BadParams "no such folder: {value}", the value as
// compact JSON, when it names none), else the current folder; NotAvailable "no folder is
// selected" when that folder does not exist.
std::expected<model::FolderId, CommandError> folder_arg(const Session& session,
                                                        const base::JsonValue& args);

}  // namespace qm::engine
