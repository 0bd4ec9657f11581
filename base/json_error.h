#pragma once

#include <cstddef>
#include <string>

namespace qm::base {

// A JSON text that could not be read: the fault text and where reading stopped.
// Lines count from 1; the column counts bytes from the start of that line.
struct JsonError {
  std::string message;
  size_t line = 0;
  size_t column = 0;

  // "<message> at line <line> column <column>", the form shown to users and tools.
  std::string text() const;

  friend bool operator==(const JsonError&, const JsonError&) = default;
};

// A JSON text that could not be written: the value nests deeper than any reader
// accepts, or the destination file failed (`error_number` then holds its errno).
struct JsonWriteError {
  std::string message;
  int error_number = 0;

  friend bool operator==(const JsonWriteError&, const JsonWriteError&) = default;
};

}  // namespace qm::base
