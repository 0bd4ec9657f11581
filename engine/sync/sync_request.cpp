#include "engine/sync/sync_request.h"

#include <algorithm>

namespace qm::engine {

void merge_sync_request(SyncRequest& waiting, const SyncRequest& request) {
  waiting.send = waiting.send || request.send;
  waiting.notify_errors = waiting.notify_errors || request.notify_errors;
  if (!request.receive) return;
  if (!waiting.receive) {
    waiting.folders = request.folders;
  } else if (waiting.folders && request.folders) {
    std::vector<model::FolderId>& joined = *waiting.folders;
    joined.insert(joined.end(), request.folders->begin(), request.folders->end());
    std::sort(joined.begin(), joined.end());
    joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
  } else {
    waiting.folders.reset();
  }
  waiting.receive = true;
}

}  // namespace qm::engine
