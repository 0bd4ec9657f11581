#pragma once

// What the stored-record entry points share: reading one whole stored text with a
// reader of its top-level value, and turning a writer's outcome into a result.

#include <expected>
#include <string_view>
#include <utility>

#include "base/json_error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"

namespace qm::stored {

// Reads one whole stored text (the content of a snapshot file, or one journal line):
// a nesting budget of 128, `read_value(reader)` for the value, then only whitespace up
// to the end. The first error comes back with its line and column.
template <class ReadValue>
std::expected<void, base::JsonError> read_json_text(std::string_view text, ReadValue&& read_value) {
  base::JsonReader in(text);
  if (!std::forward<ReadValue>(read_value)(in) || !in.finish()) return std::unexpected(in.error());
  return {};
}

// The outcome of a write that returned `ok` through `out`.
inline std::expected<void, base::JsonWriteError> write_result(const base::JsonWriter& out,
                                                              bool ok) {
  if (!ok) return std::unexpected(out.error());
  return {};
}

}  // namespace qm::stored
