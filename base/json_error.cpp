#include "base/json_error.h"

#include <fmt/format.h>

namespace qm::base {

std::string JsonError::text() const {
  return fmt::format("{} at line {} column {}", message, line, column);
}

}  // namespace qm::base
