#include "engine/journal.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "engine/selection.h"
#include "engine/session.h"
#include "model/mailbox_diff.h"

namespace qm::engine {

namespace {

using model::MapChange;

// The puts and removals of an id-keyed collection, as PutRecords carries them.
template <class T>
std::map<uint64_t, std::optional<T>> record_changes(
    const std::vector<model::KeyChange<uint64_t>>& changes, const model::RecordMap<T>& after) {
  std::map<uint64_t, std::optional<T>> out;
  for (const auto& change : changes) {
    if (change.change == MapChange::Removed) {
      out.emplace(change.key, std::nullopt);
    } else {
      out.emplace(change.key, *after.find(change.key));
    }
  }
  return out;
}

model::RecordChanges other_changes(const model::MailboxDiff& d, const model::Mailbox& after) {
  using F = model::MailboxField;
  model::RecordChanges r;
  r.next_id = after.next_id;
  for (F field : d.other_fields) {
    switch (field) {
      case F::Accounts:
        r.accounts = *after.accounts;
        break;
      case F::Appointments:
        r.appointments = record_changes(d.appointments, after.appointments);
        break;
      case F::Contacts:
        r.contacts = record_changes(d.contacts, after.contacts);
        break;
      case F::Tasks:
        r.tasks = record_changes(d.tasks, after.tasks);
        break;
      case F::Notes:
        r.notes = record_changes(d.notes, after.notes);
        break;
      case F::Categories:
        r.categories = *after.categories;
        break;
      case F::Rules:
        r.rules = *after.rules;
        break;
      case F::QuickSteps:
        r.quick_steps = *after.quick_steps;
        break;
      case F::Views:
        r.views = record_changes(d.views, after.views);
        break;
      case F::Signatures:
        r.signatures = *after.signatures;
        break;
      case F::SignatureDefaults:
        r.signature_defaults = *after.signature_defaults;
        break;
      case F::RecentRecipients:
        r.recent_recipients = *after.recent_recipients;
        break;
      case F::CustomDictionary:
        r.custom_dictionary = *after.custom_dictionary;
        break;
      case F::Junk:
        r.junk = *after.junk;
        break;
    }
  }
  return r;
}

// Drops every op before the last Replace: it carries the whole data set.
void drop_superseded(std::vector<store::JournalOp>& ops) {
  auto last = std::find_if(ops.rbegin(), ops.rend(), [](const store::JournalOp& op) {
    return std::holds_alternative<store::Replace>(op);
  });
  if (last == ops.rend()) return;
  ops.erase(ops.begin(), std::prev(last.base()));
}

std::expected<void, CommandError> report_write_failure(Session& session,
                                                       const store::StoreError& error) {
  const std::string text = store::fmt_store_error(error);
  std::string message =
      fmt::format("could not write {} change(s) to the store: {}", session.pending.size(), text);
  base::log_error(kSessionLogTarget, "{}", message);
  if (!session.write_failure_shown) {
    session.write_failure_shown = true;
    queue_ui_request(session, ui::Error{"Your latest changes could not be saved (" + text +
                                        "). Quillmere keeps them and tries again with your "
                                        "next change."});
  }
  return std::unexpected(command_failed(std::move(message)));
}

void wrote_pending(Session& session) {
  session.pending.clear();
  session.write_failure_shown = false;
}

void checkpoint_if_large(Session& session) {
  if (!session.store || !session.pending.empty() || session.journal_checkpoint_bytes == 0) return;
  auto length = session.store->journal_length();
  if (!length || *length < session.journal_checkpoint_bytes) return;
  if (auto done = session.store->checkpoint(session.data); !done) {
    base::log_error(kSessionLogTarget, "could not fold the journal into a snapshot: {}",
                    store::fmt_store_error(done.error()));
  }
}

}  // namespace

std::vector<store::JournalOp> diff_data(const model::Mailbox& before, const model::Mailbox& after) {
  const model::MailboxDiff d = model::diff_mailbox(before, after);
  std::vector<store::JournalOp> ops;
  for (const auto& change : d.folders) {
    if (change.change != MapChange::Removed) {
      ops.emplace_back(store::PutFolder{*after.folders.find(change.key)});
    }
  }
  for (const auto& change : d.mail) {
    if (change.change != MapChange::Removed) {
      ops.emplace_back(store::PutMail{*after.mail.find(change.key)});
    }
  }
  for (const auto& change : d.mail) {
    if (change.change == MapChange::Removed) ops.emplace_back(store::RemoveMail{change.key});
  }
  // Replaying RemoveFolder also drops the folder's view settings; a view the new data
  // set still holds for a removed folder is put back by the PutRecords after it.
  std::vector<model::FolderId> kept_views;
  for (const auto& change : d.folders) {
    if (change.change != MapChange::Removed) continue;
    ops.emplace_back(store::RemoveFolder{change.key});
    if (after.views.contains(change.key)) kept_views.push_back(change.key);
  }
  if (d.other_fields.empty() && kept_views.empty()) return ops;

  model::RecordChanges records = other_changes(d, after);
  for (model::FolderId id : kept_views) {
    if (!records.views) records.views.emplace();
    (*records.views)[id] = *after.views.find(id);
  }
  ops.emplace_back(store::PutRecords{std::move(records)});
  return ops;
}

void apply_ops(Session& session, std::vector<store::JournalOp> ops) {
  if (ops.empty()) return;
  ++session.revision;
  if (session.hooks.index_apply_ops != nullptr) session.hooks.index_apply_ops(session, ops);
  session.pending.insert(session.pending.end(), std::make_move_iterator(ops.begin()),
                         std::make_move_iterator(ops.end()));
  (void)flush_journal(session);
}

std::expected<void, CommandError> flush_journal(Session& session) {
  drop_superseded(session.pending);
  if (session.pending.size() > kMaxPendingOps) {
    if (!session.store) {
      session.pending.clear();
      session.pending.emplace_back(store::Replace{session.data});
      return {};
    }
    // One whole-data record would grow with the mailbox past what a journal line may
    // hold; a snapshot has no such limit and leaves an empty journal behind.
    if (auto done = session.store->checkpoint(session.data); !done) {
      return report_write_failure(session, done.error());
    }
    wrote_pending(session);
    return {};
  }
  if (!session.store) return {};
  if (!session.pending.empty()) {
    if (auto done = session.store->commit(session.pending); !done) {
      return report_write_failure(session, done.error());
    }
    wrote_pending(session);
  }
  checkpoint_if_large(session);
  return {};
}

void journal_change(Session& session, const model::Mailbox& before) {
  apply_ops(session, diff_data(before, session.data));
  if (!same_nodes(before.accounts, session.data.accounts)) refresh_own_addresses(session);
  prune_selection(session);
}

void carry_sync_state(model::Mailbox& restored, const model::Mailbox& replaced) {
  const std::vector<model::Account>& from = *replaced.accounts;
  for (size_t i = 0; i < restored.accounts->size(); ++i) {
    const model::Account& account = (*restored.accounts)[i];
    auto it = std::find_if(from.begin(), from.end(),
                           [&](const model::Account& a) { return a.id == account.id; });
    if (it == from.end() || it->sync == account.sync) continue;
    restored.accounts.edit()[i].sync = it->sync;
  }
}

namespace {

using StepList = std::vector<std::shared_ptr<const UndoStep>>;

std::optional<std::string> restore_step(Session& session, StepList& from, StepList& to) {
  if (from.empty()) return std::nullopt;
  std::shared_ptr<const UndoStep> step = std::move(from.back());
  from.pop_back();
  model::Mailbox replaced = std::move(session.data);
  session.data = step->data;
  carry_sync_state(session.data, replaced);
  // Ids handed out stay handed out: the counter never goes back, as a replay of the
  // journal would not take it back either.
  session.data.next_id = std::max(session.data.next_id, replaced.next_id);
  to.push_back(std::make_shared<const UndoStep>(UndoStep{step->label, replaced, step->navigation}));
  trim_steps(to, undo_depth(*session.history));
  journal_change(session, replaced);
  return step->label;
}

}  // namespace

std::optional<std::string> undo(Session& session) {
  if (session.history->undo_steps.empty()) return std::nullopt;
  UndoHistory& history = session.history.edit();
  return restore_step(session, history.undo_steps, history.redo_steps);
}

std::optional<std::string> redo(Session& session) {
  if (session.history->redo_steps.empty()) return std::nullopt;
  UndoHistory& history = session.history.edit();
  return restore_step(session, history.redo_steps, history.undo_steps);
}

}  // namespace qm::engine
