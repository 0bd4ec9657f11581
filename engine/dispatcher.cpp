#include "engine/dispatcher.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "base/log.h"
#include "engine/command_args.h"
#include "engine/journal.h"
#include "engine/selection.h"
#include "engine/selection_steps.h"
#include "engine/session.h"
#include "model/folder_changes.h"
#include "model/mail_changes.h"

namespace qm::engine {

namespace {

// The text a caught throw carries: what() of a standard exception, else "unknown panic".
std::string panic_message(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown panic";
}

CommandError panicked(std::string_view id, std::string_view message) {
  return command_failed(fmt::format("command `{}` panicked: {}", id, message));
}

uint32_t saturating_add(uint32_t a, uint32_t b) {
  return b > UINT32_MAX - a ? UINT32_MAX : a + b;
}
uint32_t saturating_sub(uint32_t a, uint32_t b) {
  return b > a ? 0 : a - b;
}

// What a handler's run must leave as it found when it fails: the data set, the ops not
// yet handed on, the history and the nesting.
struct RunState {
  model::Mailbox data;
  size_t pending = 0;
  uint64_t revision = 0;
  model::Shared<UndoHistory> history;
};

RunState remember(const Session& session) {
  return RunState{session.data, session.pending.size(), session.revision, session.history};
}

// Puts the state back. Ops the run queued but nothing handed on yet are dropped; once
// the run has handed ops on, the difference back to the old data set is journaled.
void roll_back(Session& session, RunState state) {
  const model::Shared<std::vector<model::Account>> failed_accounts = session.data.accounts;
  if (session.revision == state.revision) {
    session.pending.erase(session.pending.begin() + static_cast<ptrdiff_t>(std::min(
                                                        state.pending, session.pending.size())),
                          session.pending.end());
    session.data = std::move(state.data);
  } else {
    model::Mailbox failed = std::exchange(session.data, std::move(state.data));
    apply_ops(session, diff_data(failed, session.data));
  }
  session.history = std::move(state.history);
  if (!same_nodes(failed_accounts, session.data.accounts)) refresh_own_addresses(session);
}

// Moves Deleted Items' mail into oblivion and removes its subfolders, for every account,
// as one undo step "Empty Deleted Items".
void empty_deleted_items(Session& session) {
  const model::Mailbox before = session.data;
  for (model::FolderId folder : deleted_items_folder_ids(session.data)) {
    std::vector<model::ItemId> ids;
    for (const model::MailItem* item : model::mail_in_folder(session.data, folder)) {
      ids.push_back(item->id);
    }
    model::delete_mail_items(session.data, ids);
    std::vector<model::FolderId> children;
    for (const model::Folder& f : session.data.folders) {
      if (f.parent == folder) children.push_back(f.id);
    }
    for (model::FolderId child : children) {
      if (auto deleted = model::delete_folder(session.data, child); !deleted) {
        base::log_error(kSessionLogTarget, "emptying Deleted Items on exit: {}",
                        model::fmt_model_error(deleted.error()));
      }
    }
  }
  if (session.nesting > 0) return;  // the outer command journals the whole change
  std::vector<store::JournalOp> ops = diff_data(before, session.data);
  if (ops.empty()) return;
  push_undo_step(session.history.edit(), UndoStep{"Empty Deleted Items", before});
  apply_ops(session, std::move(ops));
  prune_selection(session);
}

void mark_read(Session& session, const std::vector<model::ItemId>& ids) {
  for (model::ItemId id : ids) {
    const model::MailItem* item = session.data.mail.find(id);
    if (item == nullptr || item->read) continue;
    model::MailItem read = *item;
    read.read = true;
    session.data.mail.put(id, std::move(read));
  }
}

}  // namespace

CommandResult execute_command(Session& session, std::string_view id, const base::JsonValue& args) {
  const CommandSpec* spec = find_command(session.registry, id);
  if (spec == nullptr) return std::unexpected(unknown_command(id));

  try {
    if (std::optional<std::string_view> reason = spec->available(session)) {
      return std::unexpected(not_available(std::string(*reason)));
    }
  } catch (...) {
    const std::string message = panic_message(std::current_exception());
    base::log_error(kSessionLogTarget, "command `{}` panicked in its enabled check: {}", id,
                    message);
    return std::unexpected(panicked(id, message));
  }

  if (id == "compose.send" && session.hooks.before_send != nullptr &&
      option_bool(session, "mail.send.attachmentReminder") &&
      arg_bool(args, "attachmentReminder") != std::optional<bool>(false)) {
    if (std::optional<CommandResult> answer = session.hooks.before_send(session, args)) {
      return std::move(*answer);
    }
  }
  if (id == "file.exit" && option_bool(session, "advanced.emptyDeletedOnExit")) {
    empty_deleted_items(session);
  }
  std::optional<std::vector<model::ItemId>> read_on_delete;
  if (id == "mail.delete" && option_bool(session, "mail.other.markReadOnDelete")) {
    read_on_delete = ids_arg(session, args);
  }

  const bool copy = spec->undoable && id != "app.undo" && id != "app.redo";
  RunState before = remember(session);
  const uint32_t raised = copy ? 1 : 0;
  const uint32_t nesting = session.nesting;
  session.nesting = saturating_add(nesting, raised);
  CommandResult result;
  bool threw = false;
  try {
    result = spec->handler(session, args);
  } catch (...) {
    const std::string message = panic_message(std::current_exception());
    base::log_error(kSessionLogTarget, "command `{}` panicked: {}", id, message);
    result = std::unexpected(panicked(id, message));
    threw = true;
  }
  session.nesting = saturating_sub(session.nesting, raised);

  if (threw) {
    session.nesting = nesting;
    roll_back(session, std::move(before));
  } else if (copy && !result) {
    roll_back(session, std::move(before));
  } else if (copy) {
    if (read_on_delete) mark_read(session, *read_on_delete);
    if (session.nesting == 0) {
      if (session.hooks.queue_server_changes != nullptr) {
        session.hooks.queue_server_changes(session, before.data);
      }
      std::vector<store::JournalOp> ops = diff_data(before.data, session.data);
      if (!ops.empty()) {
        before.history = {};  // no roll-back any more: the history is changed in place
        push_undo_step(session.history.edit(),
                       UndoStep{std::string(spec->label), before.data, spec->navigation});
        apply_ops(session, std::move(ops));
      }
    }
    if (!same_nodes(before.data.accounts, session.data.accounts)) refresh_own_addresses(session);
  } else if (result && read_on_delete) {
    mark_read(session, *read_on_delete);
  }

  prune_selection(session);
  if (session.hooks.after_command != nullptr) {
    if (auto saved = session.hooks.after_command(session, id, result); !saved) {
      base::log_error(kSessionLogTarget, "{}", fmt_command_error(saved.error()));
    }
  }
  return result;
}

}  // namespace qm::engine
