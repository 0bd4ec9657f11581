#pragma once

#include <optional>
#include <vector>

#include "model/ids.h"

namespace qm::engine {

// What a caller asks of one account's send/receive run.
struct SyncRequest {
  std::optional<std::vector<model::FolderId>> folders;  // none: every folder
  bool send = false;                                    // send the Outbox
  bool receive = false;                                 // update folders, download new mail
  bool notify_errors = false;  // the user asked: a failure to start is shown to them

  friend bool operator==(const SyncRequest&, const SyncRequest&) = default;
};

// Folds a request into the one waiting while the account's run is active: send and
// notify_errors are or-ed; a request that receives joins its folders to the waiting ones
// (sorted, without repeats; every folder wins over a list), or hands them over when the
// waiting request did not receive.
void merge_sync_request(SyncRequest& waiting, const SyncRequest& request);

}  // namespace qm::engine
