#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "model/ids.h"
#include "model/model_error.h"

namespace qm::model {

struct Mailbox;

// A user-given folder name, trimmed of white space, or InvalidValue when it is empty,
// longer than 255 characters, holds a backslash (the path separator) or a control
// character; the first failing check is reported.
std::expected<std::string, ModelError> check_folder_name(std::string_view text);

// Whether a folder of `account` directly under `parent` (none: the top of the account)
// has a name that clashes with `name`: equal after full Unicode lower-casing. `name` is
// compared as given; `leave_out` is not counted against itself.
bool sibling_name_taken(const Mailbox& mailbox, AccountId account, std::optional<FolderId> parent,
                        std::string_view name, std::optional<FolderId> leave_out = std::nullopt);

}  // namespace qm::model
