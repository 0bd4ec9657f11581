#pragma once

// Waiting on the selected mailbox with IDLE until the server reports a change, the
// caller's stop flag is set or the time-out passes. The connection is polled in slices of
// at most 500 ms, so a stop request from another thread is seen quickly while the client
// stays usable.

#include <atomic>
#include <cstdint>
#include <expected>
#include <vector>

#include "net/duration.h"
#include "net/imap/client.h"

namespace qm::net::imap {

enum class IdleResult : uint8_t { Changes, TimedOut, Stopped };

struct IdleOutcome {
  IdleResult result = IdleResult::TimedOut;
  std::vector<UntaggedData> changes;  // every untagged response received, for Changes
};

// EXISTS, RECENT, EXPUNGE, FETCH and VANISHED count as changes. Errors: InvalidInput "no
// mailbox is selected" and Unsupported "IDLE" (nothing sent), Refused or Rejected when
// the server answers NO or BAD, TooLarge "too many untagged responses during IDLE", and
// the read and write failures of the exchange. The configured read time-out is restored
// before anything is returned.
std::expected<IdleOutcome, NetError> run_idle_command(ImapClient& client, Duration timeout,
                                                      const std::atomic<bool>* stop);

}  // namespace qm::net::imap
