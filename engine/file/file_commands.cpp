#include "engine/file/file_commands.h"

#include "engine/file/open_export.h"

namespace qm::engine {

std::vector<CommandSpec> file_command_table() {
  return {
      {"file.openExport", "Import/Export", "File \u203a Open & Export", "",
       R"({"action"?: "import" (by file type)|"importEml"|"importMsg"|"importMbox"|"importMaildir"|"importIcs"|"importVcf"|"importCsv"|"exportMbox"|"exportIcs"|"exportVcf"|"exportCsv", "path"?: string, "folder"?: number} (no action = open the wizard))",
       &always_available, &open_export, true},
  };
}

}  // namespace qm::engine
