// The wire text and results of the mailbox, retrieval and change commands.
#include <gtest/gtest.h>

#include "net/imap/idle.h"
#include "net/imap/mailbox_commands.h"
#include "net/imap/message_changes.h"
#include "net/imap/retrieval.h"
#include "net/imap/session.h"
#include "net/testing/fake_imap.h"

namespace qm::net::imap {
namespace {

using namespace std::string_literals;
using testing::FakeImapServer;
using testing::FakeScript;
using testing::FakeStep;
using testing::on;
using testing::on_line;
using testing::pause_ms;
using testing::read_bytes;
using testing::send;

constexpr const char* kSelectReply =
    "* FLAGS (\\Seen \\Deleted)\r\n* OK [PERMANENTFLAGS (\\Seen \\Deleted \\*)] ok\r\n"
    "* 4 EXISTS\r\n* 1 RECENT\r\n* OK [UNSEEN 2] x\r\n* OK [UIDVALIDITY 77] x\r\n"
    "* OK [UIDNEXT 9] x\r\n* OK [HIGHESTMODSEQ 120] x\r\n* OK [READ-ONLY] x\r\n"
    "{tag} OK [READ-WRITE] selected\r\n";

// A client on a fake server that greets with `capabilities` and then follows `steps`.
struct Session {
  Session(const std::string& capabilities, FakeScript steps, Duration timeout = {5, 0})
      : server({[&] {
          FakeScript script = {send("* OK [CAPABILITY IMAP4rev1 " + capabilities + "] hi\r\n")};
          script.insert(script.end(), steps.begin(), steps.end());
          return script;
        }()}) {
    auto c =
        imap_connect("127.0.0.1", server.port(), model::Security::None, server.options(timeout));
    EXPECT_TRUE(c.has_value());
    if (c) client = std::move(*c);
  }
  // Selects `name` with the standard answer.
  void select(const std::string& name) {
    auto s = imap_select(client, name);
    EXPECT_TRUE(s.has_value()) << format_net_error(s.error());
  }
  FakeImapServer server;
  ImapClient client;
};

FakeStep selected(const std::string& line) {
  return on(line, kSelectReply);
}

TEST(ImapMailboxCommands, ListDecodesNamesAndSendsWildcardsRaw) {
  Session s("", {on("LIST \"\" *",
                    "* LIST (\\HasNoChildren) \"/\" Entw&APw-rfe\r\n* LSUB () \"/\" a&-b\r\n"
                    "* 1 EXISTS\r\n{tag} OK\r\n"),
                 on("LSUB \"\" \"a b\"", "{tag} OK\r\n"), on("LIST \"\" \"\"", "{tag} OK\r\n")});
  auto entries = imap_list(s.client, "LIST", "", "*");
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(*entries, (std::vector<ListEntry>{{{"\\HasNoChildren"},
                                               U'/',
                                               "Entw\xC3\xBC"
                                               "rfe"},
                                              {{}, U'/', "a&b"}}));
  EXPECT_TRUE(imap_list(s.client, "LSUB", "", "a b").value().empty());
  EXPECT_TRUE(imap_list(s.client, "LIST", "", "").has_value());
  EXPECT_EQ(s.server.mismatches(), std::vector<std::string>{});
}

TEST(ImapMailboxCommands, Utf8NamesAfterEnable) {
  Session s("ENABLE UTF8=ACCEPT",
            {on("ENABLE UTF8=ACCEPT", "* ENABLED UTF8=ACCEPT\r\n{tag} OK\r\n"),
             on("LIST \"\" *", "* LIST () \"/\" \"caf\xC3\xA9 &-\"\r\n{tag} OK\r\n"),
             on("CREATE \"\xC3\xBC\"", "{tag} OK\r\n")});
  ASSERT_TRUE(imap_enable(s.client, {"UTF8=ACCEPT"}).has_value());
  auto entries = imap_list(s.client, "LIST", "", "*");
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(entries->at(0).name, "caf\xC3\xA9 &-");
  EXPECT_TRUE(imap_create(s.client, "\xC3\xBC").has_value());
  EXPECT_EQ(s.server.mismatches(), std::vector<std::string>{});
}

TEST(ImapMailboxCommands, SelectFillsTheRecordAndFailureClearsIt) {
  Session s("CONDSTORE", {selected("SELECT INBOX (CONDSTORE)"),
                          on("SELECT \"Sent Items\" (CONDSTORE)",
                             "* OK [UIDVALIDITY 5] x\r\n{tag} OK [READ-ONLY] done\r\n"),
                          on("SELECT Gone (CONDSTORE)", "{tag} NO no such mailbox\r\n")});
  auto inbox = imap_select(s.client, "INBOX");
  ASSERT_TRUE(inbox.has_value());
  EXPECT_EQ(inbox->flags, (std::vector<std::string>{"\\Seen", "\\Deleted"}));
  EXPECT_EQ(inbox->permanent_flags.size(), 3u);
  EXPECT_EQ(inbox->exists, 4u);
  EXPECT_EQ(inbox->recent, 1u);
  EXPECT_EQ(inbox->unseen, 2u);
  EXPECT_EQ(inbox->uid_validity, 77u);
  EXPECT_EQ(inbox->uid_next, 9u);
  EXPECT_EQ(inbox->highest_modseq, 120u);
  EXPECT_FALSE(inbox->read_only);  // only the tagged completion's code counts

  auto sent = imap_select(s.client, "Sent Items");
  ASSERT_TRUE(sent.has_value());
  EXPECT_TRUE(sent->read_only);
  EXPECT_EQ(sent->exists, 0u);
  EXPECT_EQ(sent->uid_validity, 5u);

  EXPECT_FALSE(imap_select(s.client, "Gone").has_value());
  EXPECT_FALSE(s.client.selected.has_value());
  EXPECT_EQ(s.server.mismatches(), std::vector<std::string>{});
}

TEST(ImapMailboxCommands, SelectParameterAndUnselect) {
  Session qresync("CONDSTORE QRESYNC ENABLE UNSELECT",
                  {on("ENABLE QRESYNC", "* ENABLED QRESYNC\r\n{tag} OK\r\n"),
                   selected("SELECT INBOX"), on("UNSELECT", "{tag} OK\r\n")});
  ASSERT_TRUE(imap_enable(qresync.client, {"QRESYNC"}).has_value());
  qresync.select("INBOX");
  EXPECT_EQ(qresync.server.received().back(), "Q0002 SELECT INBOX");
  EXPECT_TRUE(imap_unselect(qresync.client).has_value());
  EXPECT_FALSE(qresync.client.selected.has_value());
  EXPECT_TRUE(imap_unselect(qresync.client).has_value());  // nothing selected: nothing sent

  Session close("", {selected("SELECT INBOX"), on("CLOSE", "{tag} NO busy\r\n")});
  close.select("INBOX");
  EXPECT_FALSE(imap_unselect(close.client).has_value());
  EXPECT_TRUE(close.client.selected.has_value());
  EXPECT_EQ(qresync.server.mismatches(), std::vector<std::string>{});
  EXPECT_EQ(close.server.mismatches(), std::vector<std::string>{});
}

TEST(ImapMailboxCommands, FolderCommands) {
  Session s(
      "", {on("CREATE \"New folder\"", "{tag} OK\r\n"), on("RENAME a Entw&APw-rfe", "{tag} OK\r\n"),
           on("SUBSCRIBE x", "{tag} OK\r\n"), on("UNSUBSCRIBE x", "{tag} OK\r\n"),
           on("DELETE x", "{tag} NO [NONEXISTENT] gone\r\n")});
  EXPECT_TRUE(imap_create(s.client, "New folder").has_value());
  EXPECT_TRUE(imap_rename(s.client, "a",
                          "Entw\xC3\xBC"
                          "rfe")
                  .has_value());
  EXPECT_TRUE(imap_subscribe(s.client, "x").has_value());
  EXPECT_TRUE(imap_unsubscribe(s.client, "x").has_value());
  EXPECT_EQ(imap_delete(s.client, "x").error(), net_error(NetErrorKind::Refused, "gone"));
  EXPECT_EQ(s.server.mismatches(), std::vector<std::string>{});
}

TEST(ImapRetrieval, NeedsASelectedMailboxAndSkipsEmptySets) {
  Session s("", {});
  const NetError none = net_error(NetErrorKind::InvalidInput, "no mailbox is selected");
  EXPECT_EQ(imap_uid_fetch(s.client, {{{1, 2}}}, "(UID)").error(), none);
  EXPECT_EQ(imap_uid_search(s.client, "ALL").error(), none);
  EXPECT_EQ(imap_uid_store(s.client, {}, StoreMode::Add, {}).error(), none);
  EXPECT_EQ(imap_expunge(s.client).error(), none);
  EXPECT_EQ(run_idle_command(s.client, {1, 0}, nullptr).error(), none);
  s.client.selected = SelectedMailbox{};
  s.client.broken = true;
  EXPECT_TRUE(imap_uid_fetch(s.client, {}, "(UID)").value().empty());
  EXPECT_EQ(imap_uid_fetch_changed(s.client, {}, "(UID)", 5).value(), FetchChanges{});
  const std::string bad[] = {"a b"};
  EXPECT_TRUE(imap_uid_store(s.client, {}, StoreMode::Add, bad).has_value());
  EXPECT_TRUE(s.server.received().empty());
}

TEST(ImapRetrieval, FetchSearchAndChangedSince) {
  Session s("CONDSTORE QRESYNC ENABLE",
            {selected("SELECT INBOX (CONDSTORE)"),
             on("UID FETCH 1,3:5,7:* (UID FLAGS)",
                "* 1 FETCH (UID 1 FLAGS ())\r\n* 9 FETCH (FLAGS (\\Seen))\r\n{tag} OK\r\n"),
             on("UID SEARCH UNSEEN", "* SEARCH 5 3\r\n* SEARCH 3 9\r\n{tag} OK\r\n"),
             on("UID FETCH 1:9 (UID FLAGS) (CHANGEDSINCE 100)",
                "* 1 FETCH (UID 1 FLAGS () MODSEQ (130))\r\n{tag} OK\r\n"),
             on("ENABLE QRESYNC", "* ENABLED QRESYNC\r\n{tag} OK\r\n"),
             on("UID FETCH 1:9 (UID FLAGS) (CHANGEDSINCE 100 VANISHED)",
                "* VANISHED (EARLIER) 2:3\r\n* VANISHED 8\r\n{tag} OK\r\n")});
  s.select("INBOX");
  auto fetched = imap_uid_fetch(s.client, {{{1, 1}, {3, 5}, {7, kSeqStar}}}, "(UID FLAGS)");
  ASSERT_TRUE(fetched.has_value());
  ASSERT_EQ(fetched->size(), 2u);
  EXPECT_EQ((*fetched)[1].uid, std::nullopt);  // unasked reports are kept
  EXPECT_EQ(imap_uid_search(s.client, "UNSEEN").value(), (std::vector<uint32_t>{3, 5, 9}));
  auto changed = imap_uid_fetch_changed(s.client, {{{1, 9}}}, "(UID FLAGS)", 100);
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ(changed->fetches.size(), 1u);
  EXPECT_EQ(s.client.selected->highest_modseq, 130u);
  ASSERT_TRUE(imap_enable(s.client, {"QRESYNC"}).has_value());
  changed = imap_uid_fetch_changed(s.client, {{{1, 9}}}, "(UID FLAGS)", 100);
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ(changed->vanished, (std::vector<SeqSet>{{{{2, 3}}}, {{{8, 8}}}}));
  EXPECT_EQ(s.client.selected->exists, 3u);  // the plain VANISHED counted, EARLIER not
  EXPECT_EQ(s.server.mismatches(), std::vector<std::string>{});
}

TEST(ImapChanges, StoreFlagsAndRefusals) {
  Session s(
      "", {selected("SELECT INBOX"), on("UID STORE 1:3 +FLAGS (\\Seen \\Flagged)", "{tag} OK\r\n"),
           on("UID STORE 4 FLAGS ()", "{tag} OK\r\n"),
           on("UID STORE 4 -FLAGS (a]b *x $Junk)", "{tag} OK\r\n")});
  s.select("INBOX");
  const std::string add[] = {"\\Seen", "\\Flagged"};
  EXPECT_TRUE(imap_uid_store(s.client, {{{1, 3}}}, StoreMode::Add, add).has_value());
  EXPECT_TRUE(imap_uid_store(s.client, {{{4, 4}}}, StoreMode::Replace, {}).has_value());
  const std::string odd[] = {"a]b", "*x", "$Junk"};
  EXPECT_TRUE(imap_uid_store(s.client, {{{4, 4}}}, StoreMode::Remove, odd).has_value());
  for (std::string bad : {"a b"s, "a\"b"s, "(x"s, "x)"s, "{5}"s, "\x7F"s, ""s, "a\tb"s}) {
    const std::string flags[] = {"\\Seen", bad};
    EXPECT_EQ(imap_uid_store(s.client, {{{1, 1}}}, StoreMode::Add, flags).error(),
              net_error(NetErrorKind::InvalidInput, "bad flag `" + bad + "`"));
  }
  EXPECT_EQ(s.server.mismatches(), std::vector<std::string>{});
}

TEST(ImapChanges, MoveWithAndWithoutMove) {
  const struct {
    std::string capabilities;
    FakeScript steps;
  } cases[] = {
      {"MOVE", {on("UID MOVE 1:3 Archive", "* OK [COPYUID 9 1:3 10:12] moved\r\n{tag} OK\r\n")}},
      {"IMAP4rev2", {on("UID MOVE 1:3 Archive", "{tag} OK [COPYUID 9 1:3 10:12] moved\r\n")}},
      {"UIDPLUS",
       {on("UID COPY 1:3 Archive", "{tag} OK [COPYUID 9 1:3 10:12] copied\r\n"),
        on("UID STORE 1:3 +FLAGS (\\Deleted)", "{tag} OK\r\n"),
        on("UID EXPUNGE 1:3", "* 1 EXPUNGE\r\n{tag} OK\r\n")}},
      {"",
       {on("UID COPY 1:3 Archive", "{tag} OK [COPYUID 9 1:3 10:12] copied\r\n"),
        on("UID STORE 1:3 +FLAGS (\\Deleted)", "{tag} OK\r\n"), on("EXPUNGE", "{tag} OK\r\n")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capabilities);
    FakeScript steps = {selected("SELECT INBOX")};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    Session s(c.capabilities, steps);
    s.select("INBOX");
    auto moved = imap_uid_move(s.client, {{{1, 3}}}, "Archive");
    ASSERT_TRUE(moved.has_value()) << format_net_error(moved.error());
    EXPECT_EQ(*moved, (CopiedUids{9, {{1, 10}, {2, 11}, {3, 12}}}));
    EXPECT_EQ(s.server.mismatches(), std::vector<std::string>{});
  }

  // A refused flag change after the copy stops the move before any expunge.
  Session refused("UIDPLUS", {selected("SELECT INBOX"), on("UID COPY 5 Trash", "{tag} OK\r\n"),
                              on("UID STORE 5 +FLAGS (\\Deleted)", "{tag} NO read-only\r\n")});
  refused.select("INBOX");
  EXPECT_EQ(imap_uid_move(refused.client, {{{5, 5}}}, "Trash").error(),
            net_error(NetErrorKind::Refused, "read-only"));
  EXPECT_EQ(refused.server.received().size(), 3u);
}

TEST(ImapChanges, ExpungeAndUidPlusCodes) {
  Session s("", {selected("SELECT INBOX")});
  s.select("INBOX");
  EXPECT_EQ(imap_uid_expunge(s.client, {}).error(),
            net_error(NetErrorKind::Unsupported, "UIDPLUS (UID EXPUNGE)"));

  CommandOutcome outcome;
  outcome.code = code::CopyUid{3, {{{1, 3}}}, {{{10, 11}}}};  // sizes differ: no result
  EXPECT_EQ(find_copy_uid(outcome), std::nullopt);
  outcome.untagged.push_back(
      untagged::Status{ResponseStatus::Ok, code::CopyUid{3, {{{1, 3}}}, {{{10, 12}}}}, ""});
  EXPECT_EQ(find_copy_uid(outcome), (CopiedUids{3, {{1, 10}, {2, 11}, {3, 12}}}));

  CommandOutcome appended;
  appended.code = code::AppendUid{7, {{{40, 41}}}};
  EXPECT_EQ(find_append_uid(appended), (AppendedUid{7, 40}));
  appended.untagged.push_back(
      untagged::Status{ResponseStatus::Ok, code::AppendUid{8, {{{5, 5}}}}, ""});
  EXPECT_EQ(find_append_uid(appended), (AppendedUid{8, 5}));
}

TEST(ImapChanges, Append) {
  const std::string message = "Subject: x\r\n\r\nhi\r\n";
  const std::string with_nul = "Subject: x\r\n\r\nh\0i\r\n"s;
  Session s("LITERAL+ BINARY",
            {on("APPEND Drafts (\\Draft \\Seen) {18+}", ""), read_bytes(message.size()),
             on_line("", "{tag} OK [APPENDUID 4 99] saved\r\n"), on("APPEND Drafts ~{19+}", ""),
             read_bytes(with_nul.size()), on_line("", "{tag} OK saved\r\n")});
  const std::string flags[] = {"\\Draft", "\\Seen"};
  EXPECT_EQ(imap_append(s.client, "Drafts", flags, message).value(), (AppendedUid{4, 99}));
  EXPECT_EQ(imap_append(s.client, "Drafts", {}, with_nul).value(), std::nullopt);
  EXPECT_EQ(s.server.mismatches(), std::vector<std::string>{});

  Session no_binary("LITERAL+", {});
  EXPECT_EQ(imap_append(no_binary.client, "Drafts", {}, with_nul).error(),
            net_error(NetErrorKind::InvalidInput,
                      "the message contains NUL bytes and the server lacks BINARY"));
  EXPECT_TRUE(no_binary.server.received().empty());
}

TEST(ImapIdle, ChangesEndTheWait) {
  Session s("IDLE", {selected("SELECT INBOX"), on("IDLE", "* 5 EXISTS\r\n+ idling\r\n"),
                     on_line("DONE", "* 1 RECENT\r\n{tag} OK done\r\n")});
  s.select("INBOX");
  auto outcome = run_idle_command(s.client, {30, 0}, nullptr);
  ASSERT_TRUE(outcome.has_value()) << format_net_error(outcome.error());
  EXPECT_EQ(outcome->result, IdleResult::Changes);
  EXPECT_EQ(outcome->changes,
            (std::vector<UntaggedData>{untagged::Exists{5}, untagged::Recent{1}}));
  EXPECT_EQ(s.client.selected->exists, 5u);
  EXPECT_EQ(s.server.mismatches(), std::vector<std::string>{});
}

TEST(ImapIdle, TimeOutStopAndStatusOnly) {
  Session s("IDLE",
            {selected("SELECT INBOX"), on("IDLE", "+ idling\r\n"), pause_ms(300),
             send("* OK still here\r\n"), on_line("DONE", "{tag} OK done\r\n"),
             on("IDLE", "+ idling\r\n"), on_line("DONE", "{tag} OK done\r\n")},
            Duration{7, 0});
  s.select("INBOX");
  auto outcome = run_idle_command(s.client, Duration::from_millis(1200), nullptr);
  ASSERT_TRUE(outcome.has_value()) << format_net_error(outcome.error());
  EXPECT_EQ(outcome->result, IdleResult::TimedOut);
  EXPECT_EQ(s.client.connection.read_timeout, (Duration{7, 0}));

  std::atomic<bool> stop{false};
  std::thread stopper([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    stop = true;
  });
  const auto start = std::chrono::steady_clock::now();
  outcome = run_idle_command(s.client, {600, 0}, &stop);
  stopper.join();
  ASSERT_TRUE(outcome.has_value()) << format_net_error(outcome.error());
  EXPECT_EQ(outcome->result, IdleResult::Stopped);
  // Stopped on request, long before the 600 s wait; the margin allows a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_FALSE(s.client.broken);
  EXPECT_EQ(s.server.mismatches(), std::vector<std::string>{});
}

TEST(ImapIdle, ServerEndsOrBreaksTheWait) {
  Session ended("IDLE", {selected("SELECT INBOX"), on("IDLE", "+ idling\r\n"),
                         send("* FLAGS (\\Seen)\r\n{tag} OK done\r\n")});
  ended.select("INBOX");
  auto outcome = run_idle_command(ended.client, {30, 0}, nullptr);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->result, IdleResult::Changes);
  EXPECT_EQ(outcome->changes.size(), 1u);

  Session bye("IDLE", {selected("SELECT INBOX"), on("IDLE", "+ idling\r\n"),
                       send("* BYE shutting down\r\n"), testing::hang_up()});
  bye.select("INBOX");
  EXPECT_EQ(run_idle_command(bye.client, {30, 0}, nullptr).error(),
            net_error(NetErrorKind::Refused, "the server closed the connection: shutting down"));
  EXPECT_TRUE(bye.client.broken);

  Session without("", {});
  without.client.selected = SelectedMailbox{};
  EXPECT_EQ(run_idle_command(without.client, {1, 0}, nullptr).error(),
            net_error(NetErrorKind::Unsupported, "IDLE"));
}

}  // namespace
}  // namespace qm::net::imap
