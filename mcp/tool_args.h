#pragma once

// Readers of tool arguments. `args` is the argument object (absent and null arguments
// have been made an empty object before); a member that is null counts as absent. Errors
// are the texts the client sees, naming the key between backticks.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"

namespace qm::mcp {

// A string, or none. "`{key}` must be a string".
std::expected<std::optional<std::string>, std::string> optional_text(const base::JsonObject& args,
                                                                     std::string_view key);

// A string. "`{key}` (string) is required" when absent or of another kind.
std::expected<std::string, std::string> required_text(const base::JsonObject& args,
                                                      std::string_view key);

// true or false; false when absent. "`{key}` must be true or false".
std::expected<bool, std::string> optional_flag(const base::JsonObject& args, std::string_view key);

// A non-negative whole number written without fraction, exponent or sign (5.0, 1e3, -1
// and "5" are refused), or `fallback` when absent. "`{key}` must be a non-negative integer".
std::expected<uint64_t, std::string> optional_count(const base::JsonObject& args,
                                                    std::string_view key, uint64_t fallback);
// The same; absent is "`{key}` (integer) is required".
std::expected<uint64_t, std::string> required_count(const base::JsonObject& args,
                                                    std::string_view key);
// The same; none when absent.
std::expected<std::optional<uint64_t>, std::string> maybe_count(const base::JsonObject& args,
                                                                std::string_view key);

}  // namespace qm::mcp
