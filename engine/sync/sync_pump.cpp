#include "engine/sync/sync_pump.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "engine/selection_steps.h"
#include "engine/session.h"

namespace qm::engine {

namespace {

constexpr int64_t kStartHoldSeconds = 300;

const model::Account* find_account(const Session& session, model::AccountId id) {
  for (const model::Account& account : *session.data.accounts) {
    if (account.id == id) return &account;
  }
  return nullptr;
}

bool is_remote(const model::Account& account) {
  return account.kind == model::AccountKind::Imap || account.kind == model::AccountKind::Jmap;
}

std::string account_name(const Session& session, model::AccountId id) {
  const model::Account* account = find_account(session, id);
  return account == nullptr ? std::string() : account->display_name;
}

int64_t hold_until(const Session& session) {
  return base::add_seconds(now(session), kStartHoldSeconds).unix;
}

std::expected<std::optional<uint64_t>, std::string> start_one(Session& session,
                                                              model::AccountId account,
                                                              const SyncRequest& request) {
  if (!session.sync.engine) return std::nullopt;
  return session.sync.engine->start_send_receive(session, account, request);
}

}  // namespace

void refresh_connection_status(Session& session) {
  if (session.sync.engine) {
    session.sync.engine->refresh_connection_status(session);
  }
  session.sync.status_dirty = false;
}

std::expected<uint64_t, CommandError> start_sync(Session& session,
                                                 std::span<const model::AccountId> accounts,
                                                 const SyncRequest& request) {
  if (session.view.work_offline) {
    refresh_connection_status(session);
    return std::unexpected(not_available("Working offline"));
  }
  SyncEngine* engine = session.sync.engine.get();
  if (engine != nullptr) engine->save_account_options(session);
  const std::vector<model::AccountId> to_run =
      engine != nullptr ? engine->accounts_to_sync(session, accounts, request)
                        : std::vector<model::AccountId>(accounts.begin(), accounts.end());

  uint64_t started = 0;
  std::vector<std::string> failures;  // "{name}: {text}"
  std::string last_failure;
  for (model::AccountId id : to_run) {
    auto start = start_one(session, id, request);
    if (start) {
      if (*start && started < UINT64_MAX) ++started;
      continue;
    }
    AccountSyncStatus& status = session.sync.status[id];
    status.error = start.error();
    status.retry_at = hold_until(session);
    const std::string shown = fmt::format("{}: {}", account_name(session, id), start.error());
    if (request.notify_errors) queue_ui_request(session, ui::Error{shown});
    failures.push_back(shown);
    last_failure = start.error();
  }
  refresh_connection_status(session);

  // Every account failed to start: that is a failure, not a success with nothing started.
  if (started == 0 && !failures.empty() && failures.size() == to_run.size()) {
    if (to_run.size() == 1) return std::unexpected(command_failed(last_failure));
    std::string joined;
    for (const std::string& failure : failures) {
      if (!joined.empty()) joined += "; ";
      joined += failure;
    }
    return std::unexpected(command_failed(joined));
  }
  return started;
}

size_t cancel_sync(Session& session) {
  const std::vector<model::AccountId> running = accounts_with_running_sync(session.sync.status);
  for (model::AccountId id : running) {
    if (auto worker = session.sync.workers.find(id); worker != session.sync.workers.end()) {
      worker->second.cancel->store(true);
    }
    AccountSyncStatus& status = session.sync.status.at(id);
    status.cancelled = true;
    status.progress.clear();
  }
  return running.size();
}

bool tick(Session& session) {
  const ConnectionStatus before = session.sync.connection;
  SyncEngine* engine = session.sync.engine.get();
  const bool applied = engine != nullptr && engine->apply_sync_results(session);
  if (engine != nullptr) engine->run_scheduled_send_receive(session);
  if (engine != nullptr && session.history->undo_steps.empty() &&
      session.history->redo_steps.empty() && engine->holds_bookkeeping()) {
    engine->clear_bookkeeping();
  }

  const auto& accounts = *session.data.accounts;
  const auto remote =
      static_cast<size_t>(std::count_if(accounts.begin(), accounts.end(), is_remote));
  const ConnectionStatus& status = session.sync.connection;
  const bool shows_offline = status.connection == ConnectionState::Offline;
  if (session.sync.status_dirty || applied || remote != status.accounts.size() ||
      (remote != 0 && shows_offline != session.view.work_offline)) {
    refresh_connection_status(session);
  }
  return applied || session.sync.connection != before;
}

void sync_account_after_change(Session& session, model::AccountId id) {
  if (session.view.work_offline || !session.view.send_immediately) return;
  const model::Account* account = find_account(session, id);
  if (account == nullptr || !is_remote(*account)) return;
  SyncRequest request;
  request.send = true;
  auto start = start_one(session, id, request);
  if (start && *start) {
    AccountSyncStatus& status = session.sync.status[id];
    status.job = **start;
    status.retry_at = hold_until(session);
  }
  refresh_connection_status(session);
}

}  // namespace qm::engine
