#include "base/version.h"

#include <fmt/format.h>

namespace qm::base {

std::string version_text() { return fmt::format("quillmere {} (linux)", QM_VERSION); }

}  // namespace qm::base
