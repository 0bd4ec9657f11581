#include "engine/search/search_state.h"

#include <algorithm>
#include <exception>

#include "engine/session.h"
#include "search/index_refresh.h"

namespace qm::engine {

namespace {

// Takes over the first build, keeping what the session noted meanwhile: the pending ids,
// the dirty flag and a generation that only grows. A build that failed leaves the index
// unbuilt, so the next refresh builds it in place.
void take_first_build(SearchState& state) {
  try {
    search::SearchIndex built = state.first_build.get();
    search::SearchIndex& noted = state.index;
    built.pending.merge(noted.pending);
    built.dirty = built.dirty || noted.dirty;
    built.generation = std::max(built.generation, noted.generation) + 1;
    state.index = std::move(built);
  } catch (const std::exception&) {
    state.first_build = {};
  }
}

}  // namespace

std::shared_ptr<SearchState> new_search_state() {
  return std::make_shared<SearchState>();
}

void start_index_build(Session& session) {
  session.search->first_build = std::async(std::launch::async, [data = session.data]() {
    search::SearchIndex index;
    search::refresh_index(index, data);
    return index;
  });
}

IndexLock::IndexLock(const Session& session)
    : state_(*session.search), held_(state_.lock), exceptions_(std::uncaught_exceptions()) {
  if (state_.first_build.valid()) take_first_build(state_);
  if (state_.poisoned) state_.index.dirty = true;
}

IndexLock::~IndexLock() {
  if (std::uncaught_exceptions() > exceptions_) state_.poisoned = true;
}

}  // namespace qm::engine
