#pragma once

// The `import-eml`, `import-mbox` and `export-mbox` commands: each file goes through the
// engine's file.openExport, with its absolute path, into or out of one folder.

#include <expected>
#include <string>
#include <string_view>

#include "apps/quillmere-cli/cli_command.h"
#include "base/json_value.h"
#include "engine/session.h"
#include "model/ids.h"

namespace qm::cli {

// Runs file.openExport with the action, the path made absolute and the folder id; on
// failure "{path as given}: {error}".
std::expected<base::JsonValue, std::string> run_file_command(engine::Session& session,
                                                             std::string_view action,
                                                             const std::string& path,
                                                             model::FolderId folder);

std::expected<void, std::string> run_import_eml(const command::ImportEml& command);
std::expected<void, std::string> run_import_mbox(const command::ImportMbox& command);
std::expected<void, std::string> run_export_mbox(const command::ExportMbox& command);

}  // namespace qm::cli
