#pragma once

// The user's option values and the one gate through which they change. Only values that
// differ from their row's default are kept; every value is checked and normalised by its
// row's kind first (option_validation.h), whether it comes from a command, a dialog or
// settings.json.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_value.h"
#include "engine/options/option_table.h"

namespace qm::engine {

struct OptionValues {
  // Key → normalised value, only for rows that are not view-held and only where the
  // value differs from the default; ordered by key bytes.
  std::map<std::string, base::JsonValue, std::less<>> values;
  uint64_t changes = 0;  // +1 whenever the map's content changes

  friend bool operator==(const OptionValues&, const OptionValues&) = default;
};

// The row's default: true/false, an integer, the choice or text or time as a string, the
// weekdays as an array of strings, an empty array or an empty object.
base::JsonValue option_default_value(const OptionRow& row);

// The stored value, else the default; none for a key the table does not hold or a
// view-held row.
std::optional<base::JsonValue> option_lookup(const OptionValues& values, std::string_view key);
// Typed reads that never fail: false, 0, the empty text or the empty list for a missing,
// view-held or differently typed value. option_int takes an integer that fits 64 signed
// bits; option_string_list the string elements of an array, others skipped.
bool option_bool(const OptionValues& values, std::string_view key);
int64_t option_int(const OptionValues& values, std::string_view key);
std::string option_string(const OptionValues& values, std::string_view key);
std::vector<std::string> option_string_list(const OptionValues& values, std::string_view key);

// The same reads of a value already looked up (by option_lookup of the values or of a
// session).
bool looked_up_bool(const std::optional<base::JsonValue>& value);
int64_t looked_up_int(const std::optional<base::JsonValue>& value);
std::string looked_up_string(const std::optional<base::JsonValue>& value);
std::vector<std::string> looked_up_string_list(const std::optional<base::JsonValue>& value);

// Checks and stores a value: "unknown option `{key cut to 80 characters}`", "`{key}` is
// held by the session view state", or the validation's "`{key}` takes …". A value equal
// to the default removes the key. Returns the normalised value; on an error nothing
// changes.
std::expected<base::JsonValue, std::string> set_option(OptionValues& values, std::string_view key,
                                                       const base::JsonValue& value);

// The values of a stored `settings` object, each member offered to set_option in key
// order; a refused member is dropped with the message "{key cut to 80 characters}: {error}".
// Anything but an object gives no values and no messages. The change counter is 0.
std::pair<OptionValues, std::vector<std::string>> import_stored_settings(
    const base::JsonValue& stored);

// The rows of one page (exact id) in table order, each with its group label; the page
// "accessibility" also lists three rows of other pages under "Application display
// options". An unknown page gives nothing.
std::vector<std::pair<std::string_view, const OptionRow*>> options_of_page(std::string_view page);

}  // namespace qm::engine
