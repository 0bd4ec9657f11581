#include "mailfiles/import_eml.h"

#include "base/clock.h"
#include "mailfiles/file_times.h"
#include "store/durable_file.h"

namespace qm::mailfiles {

std::expected<ImportedMessage, store::StoreError> import_eml_file(const std::filesystem::path& path,
                                                                  model::FolderId folder,
                                                                  const store::StoreEnv& env) {
  auto bytes = store::read_capped(path, kMaxImportMessageBytes, *env.fs);
  if (!bytes) return std::unexpected(bytes.error());
  if (!*bytes)
    return std::unexpected(
        store::store_io_error(store::io_error(store::IoKind::NotFound, store::display_path(path))));
  ImportedMessage imported = import_raw_message(**bytes, folder, kNoTimeMarker);
  if (imported.item.received == kNoTimeMarker) {
    const std::optional<int64_t> mtime = file_modification_seconds(*env.fs, path);
    imported.item.received =
        base::DateTime{mtime ? *mtime : base::now_unix_seconds_1970_to_9999(*env.clock), 0};
  }
  return imported;
}

}  // namespace qm::mailfiles
