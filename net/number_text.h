#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qm::net {

// The one reader of numbers that come from peers and URLs (ports, status codes, lengths,
// chunk sizes, percent escapes): one or more digits of the base and nothing else (no
// sign, no blank), fitting 64 bits; otherwise nothing.
std::optional<uint64_t> parse_decimal(std::string_view text);
std::optional<uint64_t> parse_hex(std::string_view text);

// A decimal port from 0 to 65535.
std::optional<uint16_t> parse_port(std::string_view text);

}  // namespace qm::net
