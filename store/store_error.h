#pragma once

#include <string>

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

// The error of an errno value: its kind and the text "<strerror> (os error <n>)".
IoError os_io_error(int errnum);
IoError io_error(IoKind kind, std::string message);

enum class StoreErrorKind { Io, Corrupt, Locked };

// The one error of the store, its lock, its blob folder and its file helpers.
struct StoreError {
  StoreErrorKind kind = StoreErrorKind::Io;
  IoError io;        // for Io
  std::string text;  // for Corrupt

  friend bool operator==(const StoreError&, const StoreError&) = default;
};

StoreError store_io_error(IoError error);
StoreError store_os_error(int errnum);
StoreError corrupt_error(std::string text);
StoreError locked_error();

// The user-facing text: "i/o: <message>", "corrupt store: <text>" or
// "store is locked by another process".
std::string fmt_store_error(const StoreError& error);

}  // namespace qm::store
