#include "engine/views/view_clock.h"

#include "engine/search/search_index.h"
#include "engine/session.h"

namespace qm::engine {

ViewClock view_clock(const Session& session) {
  return ViewClock{now(session), session_offset_min(session)};
}

}  // namespace qm::engine
