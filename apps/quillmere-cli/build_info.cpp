#include "apps/quillmere-cli/build_info.h"

namespace qm::cli {

std::string_view build_commit() {
  return QM_BUILD_COMMIT;
}
std::string_view build_date() {
  return QM_BUILD_DATE;
}

}  // namespace qm::cli
