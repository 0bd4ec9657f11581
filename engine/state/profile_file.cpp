#include "engine/state/profile_file.h"

#include "store/durable_file.h"
#include "store/store_error.h"

namespace qm::engine::state {
namespace {

std::string error_text(const store::StoreError& error) {
  return error.kind == store::StoreErrorKind::Io ? error.io.message : store::fmt_store_error(error);
}

}  // namespace

std::expected<std::optional<std::string>, std::string> read_profile_file(
    const std::filesystem::path& path, uint64_t cap) {
  auto bytes = store::read_capped(path, cap);
  if (bytes) return std::move(*bytes);
  if (bytes.error().kind == store::StoreErrorKind::Corrupt)
    return std::unexpected(store::display_path(path) + " is larger than " + std::to_string(cap) +
                           " bytes");
  return std::unexpected(error_text(bytes.error()));
}

std::expected<void, std::string> write_profile_file(const std::filesystem::path& path,
                                                    std::string_view bytes) {
  auto written = store::write_file_atomic(path, bytes);
  if (!written) return std::unexpected(error_text(written.error()));
  return {};
}

std::expected<std::filesystem::path, std::string> set_aside(const std::filesystem::path& path) {
  std::filesystem::path bad = path;
  bad += ".bad";
  auto renamed = store::default_file_system().rename(path, bad);
  if (!renamed)
    return std::unexpected(store::os_io_error(renamed.error(), "renaming", path).message);
  store::flush_dir(path.parent_path());
  return bad;
}

}  // namespace qm::engine::state
