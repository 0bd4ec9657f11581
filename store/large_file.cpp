#include "store/large_file.h"

#include <fcntl.h>

#include <algorithm>
#include <vector>

#include "base/executor.h"
#include "store/durable_file.h"

namespace qm::store {

namespace {

// Reads a whole file of `size` bytes into `text`, each of several threads reading its
// own range straight into place. False when the file is not exactly that long any more.
bool read_in_ranges(FileSystem& fs, int fd, uint64_t size, std::string& text) {
  const size_t threads = base::work_threads();
  const uint64_t range = (size + threads - 1) / threads;
  bool whole = true;
  text.resize_and_overwrite(static_cast<size_t>(size), [&](char* data, size_t n) {
    std::vector<char> complete(threads, 0);
    base::run_in_order(
        threads, threads, threads,
        [&](size_t k) {
          const uint64_t begin = std::min(size, k * range);
          const uint64_t end = std::min(size, begin + range);
          uint64_t at = begin;
          while (at < end) {
            auto got = fs.pread(fd, data + at, static_cast<size_t>(end - at), at);
            if (!got || *got == 0) return;
            at += *got;
          }
          complete[k] = 1;
        },
        [](size_t) { return true; });
    for (char c : complete) whole = whole && c != 0;
    return n;
  });
  char past_end = 0;
  auto more = fs.pread(fd, &past_end, 1, size);
  return whole && more && *more == 0;
}

}  // namespace

std::expected<std::optional<std::string>, StoreError> read_large_file(
    const std::filesystem::path& path, uint64_t cap, FileSystem& fs) {
  // Only the real file system is used from several threads at once.
  if (&fs == &default_file_system()) {
    auto file = open_file(fs, path, O_RDONLY);
    auto st = file ? fs.fstat(file->fd()) : std::unexpected(file.error());
    const uint64_t size = st ? static_cast<uint64_t>(st->st_size) : 0;
    if (st && size >= kLargeFileMin && size <= cap) {
      std::string text;
      if (read_in_ranges(fs, file->fd(), size, text))
        return std::optional<std::string>(std::move(text));
    }
  }
  // Small files, and anything unusual (a missing file, one that changed while read):
  // the usual read, which also reports it.
  return read_capped(path, cap, fs);
}

}  // namespace qm::store
