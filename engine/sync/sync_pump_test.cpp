#include "engine/sync/sync_pump.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/session.h"
#include "engine/testing/test_commands.h"
#include "model/account_setup.h"
#include "model/default_data_set.h"

namespace qm::engine {
namespace {

using testing::outcome;

// A send/receive engine whose answers the test sets: per account, a job, nothing to do,
// or a refusal; results waiting to be applied; bookkeeping held.
class ScriptedEngine : public SyncEngine {
 public:
  std::map<model::AccountId, std::expected<std::optional<uint64_t>, std::string>> answers;
  std::vector<std::pair<model::AccountId, SyncRequest>> started;
  bool results_waiting = false;
  bool bookkeeping = false;
  int saves = 0;
  int refreshes = 0;
  int scheduled_runs = 0;
  std::string status_text = "All folders are up to date.";

  void save_account_options(Session&) override { ++saves; }
  std::vector<model::AccountId> accounts_to_sync(Session&,
                                                 std::span<const model::AccountId> requested,
                                                 const SyncRequest&) override {
    return {requested.begin(), requested.end()};
  }
  std::expected<std::optional<uint64_t>, std::string> start_send_receive(
      Session&, model::AccountId account, const SyncRequest& request) override {
    started.emplace_back(account, request);
    auto it = answers.find(account);
    if (it == answers.end()) return std::nullopt;
    return it->second;
  }
  bool apply_sync_results(Session&) override { return std::exchange(results_waiting, false); }
  void run_scheduled_send_receive(Session&) override { ++scheduled_runs; }
  void refresh_connection_status(Session& session) override {
    ++refreshes;
    ConnectionStatus& status = session.sync.connection;
    status.text = session.view.work_offline ? "Working offline" : status_text;
    status.connection =
        session.view.work_offline ? ConnectionState::Offline : ConnectionState::Connected;
    status.accounts.clear();
    for (const model::Account& a : *session.data.accounts) {
      if (a.kind == model::AccountKind::Imap || a.kind == model::AccountKind::Jmap) {
        AccountConnection line;
        line.account = a.id;
        line.name = a.display_name;
        status.accounts.push_back(line);
      }
    }
  }
  bool holds_bookkeeping() const override { return bookkeeping; }
  void clear_bookkeeping() override { bookkeeping = false; }
};

// The default local account 1 and the IMAP accounts "Work" (2) and "Club" (3).
struct Fixture {
  Session session;
  ScriptedEngine* engine;
};

Fixture remote_accounts() {
  model::Mailbox data = model::create_default_mailbox("Me");
  for (const char* name : {"Work", "Club"}) {
    model::Account account;
    account.kind = model::AccountKind::Imap;
    account.display_name = name;
    model::add_account(data, account);
  }
  Fixture f{Session(std::move(data), {}), nullptr};
  auto engine = std::make_unique<ScriptedEngine>();
  f.engine = engine.get();
  f.session.sync.engine = std::move(engine);
  f.session.clock = base::DateTime{1000000, 60};
  return f;
}

TEST(StartSync, CountsStartsAndKeepsEachRefusal) {
  struct Case {
    std::vector<model::AccountId> accounts;
    std::map<model::AccountId, std::expected<std::optional<uint64_t>, std::string>> answers;
    bool notify_errors;
    std::string expected;
    std::vector<std::string> notices;
  };
  const std::string refused = "no password saved";
  const Case cases[] = {
      {{2, 3}, {{2, 7}, {3, std::unexpected(refused)}}, false, "1", {}},
      {{2, 3}, {{2, 7}, {3, std::unexpected(refused)}}, true, "1", {"Club: no password saved"}},
      {{2}, {{2, std::unexpected(refused)}}, false, "no password saved", {}},
      // Every account refused: an error naming each, not a success with 0.
      {{2, 3},
       {{2, std::unexpected("host not found")}, {3, std::unexpected(refused)}},
       false,
       "Work: host not found; Club: no password saved",
       {}},
      // One refused, one with nothing to do: nothing started, and that is no failure.
      {{2, 3}, {{3, std::unexpected(refused)}}, false, "0", {}},
      {{}, {}, false, "0", {}},
      {{1, 2}, {{2, 4}}, false, "1", {}},  // the local account starts nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Fixture f = remote_accounts();
    f.engine->answers = c.answers;
    SyncRequest request;
    request.receive = true;
    request.notify_errors = c.notify_errors;
    EXPECT_EQ(outcome(start_sync(f.session, c.accounts, request)), c.expected);
    EXPECT_EQ(f.engine->saves, 1);
    EXPECT_EQ(f.engine->refreshes, 1);
    std::vector<std::string> notices;
    for (const UiRequest& r : f.session.requests) notices.push_back(std::get<ui::Error>(r).text);
    EXPECT_EQ(notices, c.notices);
    for (const auto& [id, answer] : c.answers) {
      if (answer) continue;
      const AccountSyncStatus& status = f.session.sync.status.at(id);
      EXPECT_EQ(status.error, answer.error());
      EXPECT_EQ(status.retry_at, 1000300);
    }
  }
}

TEST(StartSync, OfflineStartsNothing) {
  Fixture f = remote_accounts();
  f.session.view.work_offline = true;
  const std::vector<model::AccountId> ids = {2};
  EXPECT_EQ(outcome(start_sync(f.session, ids, SyncRequest{})), "not available: Working offline");
  EXPECT_TRUE(f.engine->started.empty());
  EXPECT_EQ(f.session.sync.connection.text, "Working offline");
  // Without an engine nothing starts either.
  Session plain(model::create_default_mailbox("Me"), {});
  EXPECT_EQ(outcome(start_sync(plain, ids, SyncRequest{})), "0");
}

TEST(CancelSync, RaisesTheFlagsOfGoingRunsOnce) {
  Fixture f = remote_accounts();
  f.session.sync.status[2].in_flight = InFlight{};
  f.session.sync.status[2].progress = "Connecting…";
  f.session.sync.status[3].error = "idle";
  f.session.sync.workers[2] = SyncWorker{};
  const auto flag = f.session.sync.workers[2].cancel;
  EXPECT_EQ(cancel_sync(f.session), 1u);
  EXPECT_TRUE(flag->load());
  EXPECT_TRUE(f.session.sync.status[2].cancelled);
  EXPECT_EQ(f.session.sync.status[2].progress, "");
  EXPECT_FALSE(f.session.sync.status[3].cancelled);
  f.session.sync.status[2].in_flight.reset();  // the worker ended its run
  EXPECT_EQ(cancel_sync(f.session), 0u);
}

TEST(Tick, RepaintsOnlyWhenSomethingChanged) {
  Fixture f = remote_accounts();
  EXPECT_TRUE(tick(f.session));  // the first status is built: two remote accounts
  EXPECT_FALSE(tick(f.session));
  EXPECT_EQ(f.engine->refreshes, 1);
  EXPECT_EQ(f.engine->scheduled_runs, 2);

  f.engine->results_waiting = true;
  EXPECT_TRUE(tick(f.session));
  f.session.view.work_offline = true;  // the status must follow
  EXPECT_TRUE(tick(f.session));
  EXPECT_EQ(f.session.sync.connection.connection, ConnectionState::Offline);
  f.session.sync.status_dirty = true;
  EXPECT_FALSE(tick(f.session));  // rebuilt, but the same
  EXPECT_FALSE(f.session.sync.status_dirty);

  // Bookkeeping goes once the undo history is empty.
  f.engine->bookkeeping = true;
  f.session.history.edit().undo_steps.push_back(
      std::make_shared<const UndoStep>(UndoStep{"Edit", f.session.data}));
  tick(f.session);
  EXPECT_TRUE(f.engine->bookkeeping);
  f.session.history.edit().undo_steps.clear();
  tick(f.session);
  EXPECT_FALSE(f.engine->bookkeeping);
}

TEST(SyncAfterChange, SendsAtOnceWhenOnlineAndAsked) {
  Fixture f = remote_accounts();
  f.engine->answers = {{2, 11}, {3, std::unexpected("refused")}};
  sync_account_after_change(f.session, 1);  // local
  sync_account_after_change(f.session, 9);  // unknown
  EXPECT_TRUE(f.engine->started.empty());
  f.session.view.send_immediately = false;
  sync_account_after_change(f.session, 2);
  f.session.view.send_immediately = true;
  f.session.view.work_offline = true;
  sync_account_after_change(f.session, 2);
  EXPECT_TRUE(f.engine->started.empty());

  f.session.view.work_offline = false;
  sync_account_after_change(f.session, 2);
  ASSERT_EQ(f.engine->started.size(), 1u);
  SyncRequest send_only;
  send_only.send = true;
  EXPECT_EQ(f.engine->started[0].second, send_only);
  EXPECT_EQ(f.session.sync.status.at(2).job, 11u);
  EXPECT_EQ(f.session.sync.status.at(2).retry_at, 1000300);
  sync_account_after_change(f.session, 3);  // a refusal is silent here
  EXPECT_FALSE(f.session.sync.status.contains(3));
  EXPECT_EQ(f.engine->refreshes, 2);
}

TEST(MergeSyncRequest, FlagsOrFoldersJoin) {
  auto request = [](std::optional<std::vector<model::FolderId>> folders, bool send, bool receive,
                    bool notify_errors) {
    return SyncRequest{std::move(folders), send, receive, notify_errors};
  };
  struct Case {
    SyncRequest waiting;
    SyncRequest incoming;
    SyncRequest merged;
  };
  using Ids = std::vector<model::FolderId>;
  const Case cases[] = {
      {request(Ids{3, 9}, false, true, false), request(Ids{5, 3}, true, true, false),
       request(Ids{3, 5, 9}, true, true, false)},
      {request(Ids{3, 9}, false, true, false), request(std::nullopt, false, true, true),
       request(std::nullopt, false, true, true)},
      {request(std::nullopt, false, true, false), request(Ids{4}, false, true, false),
       request(std::nullopt, false, true, false)},
      // A waiting send-only run takes the new request's folders.
      {request(std::nullopt, true, false, false), request(Ids{4}, false, true, false),
       request(Ids{4}, true, true, false)},
      // A request that does not receive leaves the folders alone.
      {request(Ids{1}, false, true, false), request(Ids{2}, true, false, true),
       request(Ids{1}, true, true, true)},
  };
  for (const Case& c : cases) {
    SyncRequest waiting = c.waiting;
    merge_sync_request(waiting, c.incoming);
    EXPECT_EQ(waiting, c.merged);
  }
}

}  // namespace
}  // namespace qm::engine
