#include "store/store_error.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/utf8.h"

namespace qm::store {

namespace {

IoKind kind_of_errno(int errnum) {
  switch (errnum) {
    case ENOENT:
      return IoKind::NotFound;
    case EEXIST:
      return IoKind::AlreadyExists;
    case EACCES:
    case EPERM:
      return IoKind::PermissionDenied;
    case EINVAL:
      return IoKind::InvalidInput;
    default:
      return IoKind::Other;
  }
}

}  // namespace

IoError os_io_error(int errnum, std::string_view operation, const std::filesystem::path& path) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be in `buffer`.
  const char* text = strerror_r(errnum, buffer, sizeof buffer);
  return {kind_of_errno(errnum), errnum,
          fmt::format("{} (os error {}): {} {}", text, errnum, operation, display_path(path))};
}

std::string display_path(const std::filesystem::path& path) {
  return base::to_valid_utf8(path.native());
}

IoError io_error(IoKind kind, std::string message) {
  return {kind, 0, std::move(message)};
}

StoreError store_io_error(IoError error) {
  return {StoreErrorKind::Io, std::move(error), {}};
}
StoreError store_os_error(int errnum, std::string_view operation,
                          const std::filesystem::path& path) {
  return store_io_error(os_io_error(errnum, operation, path));
}
StoreError corrupt_error(std::string text) {
  return {StoreErrorKind::Corrupt, {}, std::move(text)};
}
StoreError locked_error(std::optional<uint32_t> holder_pid) {
  return {StoreErrorKind::Locked, {}, holder_pid ? fmt::format("process {}", *holder_pid) : ""};
}

std::string fmt_store_error(const StoreError& error) {
  switch (error.kind) {
    case StoreErrorKind::Io:
      return "i/o: " + error.io.message;
    case StoreErrorKind::Corrupt:
      return "corrupt store: " + error.text;
    case StoreErrorKind::Locked:
      if (error.text.empty()) return "store is locked by another process";
      return "store is locked by another process (" + error.text + ")";
  }
  return "i/o: " + error.io.message;
}

}  // namespace qm::store
