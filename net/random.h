#pragma once

#include <cstddef>
#include <expected>
#include <string>

#include "net/net_error.h"

namespace qm::net {

// n bytes from the system's cryptographically secure generator; Io "the system random
// generator failed" when it has none to give.
std::expected<std::string, NetError> random_bytes(size_t n);

}  // namespace qm::net
