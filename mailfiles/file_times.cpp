#include "mailfiles/file_times.h"

#include <fcntl.h>

#include "base/date_time.h"

namespace qm::mailfiles {

std::optional<int64_t> modification_seconds(const struct stat& st) {
  const int64_t seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  if (seconds < 0) return std::nullopt;
  return std::min<int64_t>(seconds, base::kMaxUnixYear9999);
}

std::optional<int64_t> file_modification_seconds(store::FileSystem& fs,
                                                 const std::filesystem::path& path) {
  auto file = store::open_file(fs, path, O_RDONLY | O_CLOEXEC);
  if (!file) return std::nullopt;
  auto st = fs.fstat(file->fd());
  if (!st) return std::nullopt;
  return modification_seconds(*st);
}

}  // namespace qm::mailfiles
