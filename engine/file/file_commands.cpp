#include "engine/file/file_commands.h"

#include "engine/file/open_export.h"

namespace qm::engine {

std::vector<CommandSpec> file_command_table() {
  return {
      CommandSpec{
          .id = "file.openExport",
          .label = "Import/Export",
          .location = "File › Open & Export",
          .shortcut = "",
          .schema = R"({"action"?: "import" (by file type)|"importEml"|"importMsg"|"importMbox"|"importMaildir"|"importIcs"|"importVcf"|"importCsv"|"exportMbox"|"exportIcs"|"exportVcf"|"exportCsv", "path"?: string, "folder"?: number} (no action = open the wizard))",
          .available = &always_available,
          .handler = &open_export,
          .undoable = true,
      },
  };
}

}  // namespace qm::engine
