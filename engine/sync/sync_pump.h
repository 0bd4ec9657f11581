#pragma once

// How the session drives send/receive on the UI thread: starting runs on request,
// cancelling them, and the per-frame tick that takes in their results. Workers reach the
// session only through the engine (sync_state.h); none of these waits for one.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

#include "engine/command_error.h"
#include "engine/sync/sync_request.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

// Starts a run for each account the request names (as the engine narrows them). An
// account that cannot start keeps the text as its error and is left alone by the
// scheduler for 300 seconds; with notify_errors it also shows "{account name}: {text}". The
// number of runs started; NotAvailable "Working offline" while offline; Failed when every
// account to run failed to start: its text for one account, "{name}: {text}" for each
// joined with "; " for several.
std::expected<uint64_t, CommandError> start_sync(Session& session,
                                                 std::span<const model::AccountId> accounts,
                                                 const SyncRequest& request);

// Raises the cancel flag of every going run and marks it cancelled; the number of runs.
size_t cancel_sync(Session& session);

// Once per frame: applies finished results, starts the scheduled runs that are due,
// drops the engine's bookkeeping once the undo history is empty, and rebuilds the
// connection status when needed. True when the user interface should repaint.
bool tick(Session& session);

// After a local change of an IMAP or JMAP account: sends at once when online and "send
// immediately" is on, holding the scheduler off the account for 300 seconds.
void sync_account_after_change(Session& session, model::AccountId account);

// The engine's status refresh, or just the dirty flag cleared without an engine.
void refresh_connection_status(Session& session);

}  // namespace qm::engine
