#pragma once

// The pages of the Options dialog and the command that opens one.

#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "engine/command_error.h"

namespace qm::engine {

struct Session;

// The ids of the dialog's 14 pages, then the 8 extra names that lead to a section.
std::vector<std::string_view> options_page_names();

// options.open {"page"?}: the page named by id, label or extra name (trimmed, ASCII case
// ignored; "general" without a text) becomes a request for the dialog "options" with
// {"page", "section"}. "unknown options page `{first 40 characters}` (known: …)".
CommandResult open_options_page(Session& session, const base::JsonValue& args);

}  // namespace qm::engine
