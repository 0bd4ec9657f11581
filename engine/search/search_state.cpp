#include "engine/search/search_state.h"

#include <exception>

#include "engine/session.h"

namespace qm::engine {

std::shared_ptr<SearchState> new_search_state() {
  return std::make_shared<SearchState>();
}

IndexLock::IndexLock(const Session& session)
    : state_(*session.search), held_(state_.lock), exceptions_(std::uncaught_exceptions()) {
  if (state_.poisoned) state_.index.dirty = true;
}

IndexLock::~IndexLock() {
  if (std::uncaught_exceptions() > exceptions_) state_.poisoned = true;
}

}  // namespace qm::engine
