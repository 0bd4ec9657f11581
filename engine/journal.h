#pragma once

// How changes of the session's data set reach the store: a change is turned into
// journal ops by comparing the data set before and after (diff_data), handed on with
// apply_ops and written with flush_journal. Undo and redo restore whole copies of the
// data set and journal only the difference, so what they write follows the change, not
// the size of the mailbox.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "engine/command_error.h"
#include "model/mailbox.h"
#include "store/journal_op.h"

namespace qm::engine {

struct Session;

// More pending ops than this are not written one by one: a checkpoint (or, without a
// store, one Replace) takes their place.
inline constexpr size_t kMaxPendingOps = 2000;

// The ops that turn `before` into `after`, in this order: PutFolder for each folder added
// or changed, PutMail for each mail item added or changed, RemoveMail, RemoveFolder (each
// ascending by id), and last one PutRecords with the changes of every other collection
// when any of them differs. A change of the id counter alone gives no op.
std::vector<store::JournalOp> diff_data(const model::Mailbox& before, const model::Mailbox& after);

// Hands a non-empty batch on: revision + 1, the search index, the pending list, then
// flush_journal.
void apply_ops(Session& session, std::vector<store::JournalOp> ops);

// Writes the pending ops. Ops before the last Replace, and PutRecords ops before a later
// PutRecords, are dropped first (the later one supersedes them). More than kMaxPendingOps
// are written as a checkpoint of the current data set instead (without a store, folded
// into one Replace). A failed write is logged, shown once to the user as an Error notice
// until a write succeeds again, and the ops stay pending for the next flush; the result
// then says "could not write {n} change(s) to the store: {error}". Once nothing is
// pending and the journal has reached journal_checkpoint_bytes, a checkpoint follows.
std::expected<void, CommandError> flush_journal(Session& session);

// Journals the change from `before` to the current data set (diff_data, apply_ops), then
// refreshes the own addresses and prunes the selection.
void journal_change(Session& session, const model::Mailbox& before);

// Carries each account's server bookkeeping (folder states, pending server operations,
// next operation number) from `replaced` into `restored`, for accounts present in both,
// so that restoring an older data set never rolls back what the servers have seen.
void carry_sync_state(model::Mailbox& restored, const model::Mailbox& replaced);

// Restores the newest undo step (the data set as it was before that change), keeping the
// server bookkeeping and the id counter of the data set it replaces, moves the replaced
// data set onto the redo list and journals the difference. The step's label, or none
// when there is nothing to undo.
std::optional<std::string> undo(Session& session);
// The same with the two lists exchanged; the redo list is not emptied.
std::optional<std::string> redo(Session& session);

}  // namespace qm::engine
