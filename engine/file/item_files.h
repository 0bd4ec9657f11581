#pragma once

// file.openExport's actions on .msg, calendar and contact files.

#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"
#include "engine/command_error.h"

namespace qm::engine {

struct Session;

// Runs "importMsg", "importIcs", "importVcf", "importCsv", "exportIcs", "exportVcf" or
// "exportCsv" on `path`; none for any other action. Imports give every item a fresh id in
// the order the reader returned them; exports replace the file at `path`.
std::optional<CommandResult> run_item_file_action(Session& session, std::string_view action,
                                                  const std::string& path,
                                                  const base::JsonValue& args);

}  // namespace qm::engine
