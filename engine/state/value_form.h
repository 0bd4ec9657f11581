#pragma once

// The state forms travel both as JSON text (profile files, tagged ui-state entries) and
// as parsed JSON values (command arguments and results, members of settings.json). One
// stored description (base/record.h) serves both: a value is read by writing it as text
// and reading that, so the rules and the error texts cannot differ.

#include <expected>
#include <string>
#include <string_view>

#include "base/json_value.h"
#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "base/record.h"

namespace qm::engine::state {

// Reads a T from a parsed value. A value carries no positions, so the error is the
// reader's message alone.
template <class T>
std::expected<T, std::string> from_value(const base::JsonValue& value) {
  auto text = base::to_json(value);
  if (!text) return std::unexpected(text.error().message);
  auto read = base::read_stored_text<T>(*text);
  if (!read) return std::unexpected(std::move(read.error().message));
  return std::move(*read);
}

// Reads a T from a whole JSON text; the error carries " at line … column …".
template <class T>
std::expected<T, std::string> from_text(std::string_view text) {
  auto read = base::read_stored_text<T>(text);
  if (!read) return std::unexpected(read.error().text());
  return std::move(*read);
}

// The JSON value of a T: its stored text read back, so objects keep their keys in
// ascending byte order as every JSON value does. Fails only for a value nested deeper
// than any reader takes.
template <class T>
std::expected<base::JsonValue, std::string> to_value(const T& value) {
  auto text = base::to_stored_text(value);
  if (!text) return std::unexpected(text.error().message);
  auto read = base::read_json(*text);
  if (!read) return std::unexpected(read.error().message);
  return std::move(*read);
}

// The value and the compact text of a record that nests only a few levels, which writing
// cannot refuse; null and the empty text would stand for a failure that cannot happen.
template <class T>
base::JsonValue value_of(const T& value) {
  auto written = to_value(value);
  if (!written) return base::JsonValue();
  return std::move(*written);
}
template <class T>
std::string text_of(const T& value) {
  auto written = base::to_stored_text(value);
  if (!written) return std::string();
  return std::move(*written);
}

}  // namespace qm::engine::state
