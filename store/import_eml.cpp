#include "store/import_eml.h"

#include "base/clock.h"
#include "store/durable_file.h"
#include "store/file_times.h"

namespace qm::store {

std::expected<ImportedMessage, StoreError> import_eml_file(const std::filesystem::path& path,
                                                           model::FolderId folder,
                                                           const StoreEnv& env) {
  auto bytes = read_capped(path, kMaxImportMessageBytes, *env.fs);
  if (!bytes) return std::unexpected(bytes.error());
  if (!*bytes)
    return std::unexpected(store_io_error(io_error(IoKind::NotFound, display_path(path))));
  ImportedMessage imported = import_raw_message(**bytes, folder, kNoTimeMarker);
  if (imported.item.received == kNoTimeMarker) {
    const std::optional<int64_t> mtime = file_modification_seconds(*env.fs, path);
    imported.item.received =
        base::DateTime{mtime ? *mtime : base::now_unix_seconds_1970_to_9999(*env.clock), 0};
  }
  return imported;
}

}  // namespace qm::store
