#include "base/version.h"

#include <fmt/format.h>

namespace qm::base {

std::string_view version_number() {
  return QM_VERSION;
}

std::string version_text() {
  return fmt::format("quillmere {} (linux)", version_number());
}

}  // namespace qm::base
