#pragma once

// Readers of command arguments. Only the members of a JSON object are read: when the
// arguments are not an object, every member counts as absent. None of them changes
// anything; errors are BadParams texts naming the key in backticks.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "base/json_value.h"
#include "engine/command_error.h"
#include "mime/address.h"

namespace qm::engine {

// The most bytes of one text argument and the most entries of one list argument.
inline constexpr size_t kMaxArgTextBytes = 1048576;
inline constexpr size_t kMaxArgListEntries = 10000;

// The member under `key`; null when the arguments are not an object or lack it.
const base::JsonValue* arg_member(const base::JsonValue& args, std::string_view key);

// --- Lenient accessors: a missing member, null or a value of another kind is absent.

// The member when it is a string, unchanged.
std::optional<std::string_view> arg_str(const base::JsonValue& args, std::string_view key);
// The same, or "`{key}` (string) required".
std::expected<std::string_view, CommandError> arg_str_required(const base::JsonValue& args,
                                                               std::string_view key);
// The member when it is a non-negative integer written without fraction or exponent.
std::optional<uint64_t> arg_u64(const base::JsonValue& args, std::string_view key);
// `folder` read as arg_u64; whether the folder exists is the caller's check.
std::optional<uint64_t> arg_folder(const base::JsonValue& args);
// The member when it is true or false.
std::optional<bool> arg_bool(const base::JsonValue& args, std::string_view key);

// {"ok": true}
base::JsonValue json_ok();
// The ids as a JSON array of numbers, in order.
base::JsonValue ids_to_json(const std::vector<uint64_t>& ids);

// --- Strict readers: absent is none, a value of the wrong kind or size is an error.

// Null gives the empty text; a text of at most kMaxArgTextBytes as given (not trimmed).
// "`{key}` is too long", "`{key}` must be a string".
std::expected<std::optional<std::string>, CommandError> arg_text(const base::JsonValue& args,
                                                                 std::string_view key);
// Null is none. "`{key}` must be true or false".
std::expected<std::optional<bool>, CommandError> arg_opt_bool(const base::JsonValue& args,
                                                              std::string_view key);
// Null gives the empty list. A text is cut at every ";", an array must hold texts; each
// entry is trimmed and empty ones dropped. "`{key}` must hold strings", "`{key}` must be
// a list of strings", and "`{key}` is too long" past kMaxArgListEntries entries or for an
// entry past kMaxArgTextBytes.
std::expected<std::optional<std::vector<std::string>>, CommandError> arg_string_list(
    const base::JsonValue& args, std::string_view key);

// What arg_time found; callers keep the three apart.
struct TimeArg {
  enum class State : uint8_t { Absent, Cleared, Set };
  State state = State::Absent;
  base::DateTime time;  // for Set
};

// Absent; null (Cleared); an integer from -253402300799 to 253402300799 as Unix seconds
// carrying `offset_min`; or a text that parse_local_datetime reads at `offset_min`.
// Anything else: "`{key}`: expected "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or a unix time".
std::expected<TimeArg, CommandError> arg_time(const base::JsonValue& args, std::string_view key,
                                              int32_t offset_min);

// The mailboxes of address-list texts in order (groups give their members): empty
// addresses skipped, an address met before (ASCII case ignored) skipped with its name,
// at most kMaxArgListEntries.
std::vector<mime::Mailbox> parse_address_args(const std::vector<std::string>& texts);

}  // namespace qm::engine
