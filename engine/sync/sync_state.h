#pragma once

// The session's side of send/receive: the status of each account's runs, the workers'
// cancel flags, the status bar's connection status, and the seam through which the
// send/receive engine (built apart) starts runs and hands back their results.

#include <atomic>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/sync/sync_request.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

// What a started run carries and has not answered yet.
struct InFlight {
  std::set<uint64_t> op_ids;       // pending server operations handed to the run
  std::set<model::ItemId> outbox;  // Outbox items handed to the run

  friend bool operator==(const InFlight&, const InFlight&) = default;
};

// One account's send/receive status.
struct AccountSyncStatus {
  std::optional<InFlight> in_flight;  // present while a run is going
  bool cancelled = false;             // the going run was asked to stop
  std::optional<uint64_t> job;        // the going run's job
  std::string progress;               // the progress line shown for the account
  std::optional<std::string> error;   // the last failure
  std::optional<int64_t> last_sync;   // end of the last run that completed without error
  std::optional<SyncRequest> queued;  // asked for while a run was going
  int64_t retry_at = 0;  // Unix seconds; the scheduler starts no run of the account before

  friend bool operator==(const AccountSyncStatus&, const AccountSyncStatus&) = default;
};

// A worker thread's handle as the session keeps it; the flag is shared with the thread,
// which reads it between steps.
struct SyncWorker {
  std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
};

enum class ConnectionState : uint8_t { Idle, Connecting, Connected, Offline, Disconnected };
enum class PushState : uint8_t { Off, Idle, Polling, Reconnecting };

// One remote account's line of the connection status.
struct AccountConnection {
  model::AccountId account = 0;
  std::string name;
  bool busy = false;
  std::string progress;
  std::optional<std::string> error;
  std::optional<int64_t> last_sync;
  uint64_t pending_changes = 0;
  uint64_t outbox = 0;
  PushState push = PushState::Off;
  bool slow_connection = false;

  friend bool operator==(const AccountConnection&, const AccountConnection&) = default;
};

// What the status bar shows of send/receive; rebuilt by the engine's status refresh.
struct ConnectionStatus {
  std::string text;
  std::string connection_text;
  ConnectionState connection = ConnectionState::Idle;
  bool busy = false;
  std::vector<AccountConnection> accounts;  // one per IMAP or JMAP account, in data-set order

  friend bool operator==(const ConnectionStatus&, const ConnectionStatus&) = default;
};

// The send/receive engine as the session drives it. A session without one starts no
// run, applies nothing and keeps its status as it is.
class SyncEngine {
 public:
  virtual ~SyncEngine() = default;
  // Writes the per-account options file; failures are handled inside.
  virtual void save_account_options(Session& session) = 0;
  // The accounts a request for `requested` runs (a request for every account may leave
  // out those that are not included in runs of all accounts).
  virtual std::vector<model::AccountId> accounts_to_sync(
      Session& session, std::span<const model::AccountId> requested,
      const SyncRequest& request) = 0;
  // Starts a run: its job; none when nothing needed starting (an unknown or local
  // account, a run already going, nothing to do); the text why it cannot start.
  virtual std::expected<std::optional<uint64_t>, std::string> start_send_receive(
      Session& session, model::AccountId account, const SyncRequest& request) = 0;
  // Applies the results that finished runs have sent; whether anything was applied.
  virtual bool apply_sync_results(Session& session) = 0;
  // Starts the runs that are due by each account's interval and push state.
  virtual void run_scheduled_send_receive(Session& session) = 0;
  // Rebuilds the session's connection status.
  virtual void refresh_connection_status(Session& session) = 0;
  // Whether the engine keeps bookkeeping of merged results, and its clearing once the
  // undo history that could need it is empty.
  virtual bool holds_bookkeeping() const = 0;
  virtual void clear_bookkeeping() = 0;
};

struct SendReceiveState {
  std::map<model::AccountId, AccountSyncStatus> status;
  std::map<model::AccountId, SyncWorker> workers;
  ConnectionStatus connection;
  bool status_dirty = false;  // asks the next tick to rebuild `connection`
  std::unique_ptr<SyncEngine> engine;
};

}  // namespace qm::engine
