#pragma once

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "search/search_index.h"

namespace qm::engine {

struct Session;

// What the session keeps for search: the index behind its lock, whether Deleted Items
// count and the recent searches. The search text and scope are the view's
// (ViewState::search, ViewState::search_scope).
struct SearchState {
  std::mutex lock;        // held for a whole refresh or query
  bool poisoned = false;  // an operation holding the lock failed unexpectedly; never cleared
  search::SearchIndex index;
  bool include_deleted = false;
  std::vector<std::string> recent;  // newest first
  // The first build of the index, made on a worker thread from a copy of the data set
  // when the profile opened; the first holder of the lock waits for it and takes it over.
  std::future<search::SearchIndex> first_build;
};

// Starts the first build of the session's index on a worker thread. Changes made before
// it is taken over are caught by the next refresh, which compares the data set with the
// copy the build saw, so no item is indexed twice for the same data.
void start_index_build(Session& session);

std::shared_ptr<SearchState> new_search_state();

// Holds the index lock of a session for one refresh or query. A lock found poisoned marks
// the index for a full check; a holder left by an exception poisons it.
class IndexLock {
 public:
  explicit IndexLock(const Session& session);
  ~IndexLock();
  IndexLock(const IndexLock&) = delete;
  IndexLock& operator=(const IndexLock&) = delete;

  search::SearchIndex& index() { return state_.index; }

 private:
  SearchState& state_;
  std::unique_lock<std::mutex> held_;
  int exceptions_;
};

}  // namespace qm::engine
