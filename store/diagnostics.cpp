#include "store/diagnostics.h"

#include <fmt/format.h>

#include <cstdio>

namespace qm::store {

void warn(std::string_view target, std::string_view text) {
  fmt::print(stderr, "warning {}: {}\n", target, text);
}

}  // namespace qm::store
