#pragma once

#include <optional>
#include <string_view>

namespace qm::html {

// The code point of a named character reference written with its semicolon ("amp" for
// "&amp;"), or nothing for a name outside the table. Names compare exactly. The table is
// built once per process on first use and is safe to read from any thread.
std::optional<char32_t> lookup_named_reference(std::string_view name);

// The code point of one of the names that HTML also accepts without a semicolon ("amp",
// "nbsp", "eacute"...), or nothing.
std::optional<char32_t> lookup_legacy_reference(std::string_view name);

}  // namespace qm::html
