#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm::store {

// What went wrong in an i/o error, as far as callers tell cases apart.
enum class IoKind { NotFound, AlreadyExists, PermissionDenied, InvalidInput, InvalidData, Other };

// An operating-system i/o error, or one the store makes itself (then `os_code` is 0).
// `message` is the whole text shown after "i/o: ".
struct IoError {
  IoKind kind = IoKind::Other;
  int os_code = 0;  // the errno value, 0 for errors made by the store
  std::string message;

  friend bool operator==(const IoError&, const IoError&) = default;
};

// The error of an errno value met while doing `operation` to `path`: its kind and the
// text "<strerror> (os error <n>): <operation> <path>", e.g. "No space left on device
// (os error 28): writing /home/u/profile/journal.jsonl".
IoError os_io_error(int errnum, std::string_view operation, const std::filesystem::path& path);
IoError io_error(IoKind kind, std::string message);

// The path as text for messages, with bytes that are not UTF-8 replaced by U+FFFD.
std::string display_path(const std::filesystem::path& path);

enum class StoreErrorKind { Io, Corrupt, Locked };

// The one error of the store, its lock, its blob folder and its file helpers.
struct StoreError {
  StoreErrorKind kind = StoreErrorKind::Io;
  IoError io;        // for Io
  std::string text;  // for Corrupt; for Locked, what is known of the holder

  friend bool operator==(const StoreError&, const StoreError&) = default;
};

StoreError store_io_error(IoError error);
StoreError store_os_error(int errnum, std::string_view operation,
                          const std::filesystem::path& path);
StoreError corrupt_error(std::string text);
// Locked; the holder's process id, when known, is named in the text.
StoreError locked_error(std::optional<uint32_t> holder_pid = std::nullopt);

// The user-facing text: "i/o: <message>", "corrupt store: <text>", or "store is locked
// by another process" followed by " (process <pid>)" when the holder is known.
std::string fmt_store_error(const StoreError& error);

}  // namespace qm::store
