// The folder pass against the scripted server: which commands it sends for a given
// stored state, and what it makes of the answers.
#include "net/imap/folder_sync.h"

#include <gtest/gtest.h>

#include "net/imap/session.h"
#include "net/testing/fake_imap.h"

namespace qm::net::imap {
namespace {

using testing::FakeImapServer;
using testing::FakeScript;
using testing::on;
using testing::send;

std::string select_reply(uint32_t exists, uint32_t validity, uint32_t next,
                         std::optional<uint64_t> modseq = {}) {
  std::string r = "* " + std::to_string(exists) + " EXISTS\r\n* OK [UIDVALIDITY " +
                  std::to_string(validity) + "] x\r\n* OK [UIDNEXT " + std::to_string(next) +
                  "] x\r\n";
  if (modseq) r += "* OK [HIGHESTMODSEQ " + std::to_string(*modseq) + "] x\r\n";
  return r + "{tag} OK [READ-WRITE] ok\r\n";
}

std::string message(uint32_t uid, const std::string& flags = "") {
  const std::string body = "Subject: " + std::to_string(uid) + "\r\n\r\n";
  return "* " + std::to_string(uid) + " FETCH (UID " + std::to_string(uid) + " FLAGS (" + flags +
         ") RFC822.SIZE " + std::to_string(body.size()) + " BODY[] {" +
         std::to_string(body.size()) + "}\r\n" + body + ")\r\n";
}

struct Pass {
  Pass(const std::string& capabilities, FakeScript steps)
      : server({[&] {
          FakeScript script = {send("* OK [CAPABILITY IMAP4rev1 " + capabilities + "] hi\r\n")};
          script.insert(script.end(), steps.begin(), steps.end());
          return script;
        }()}) {
    auto c = imap_connect("127.0.0.1", server.port(), model::Security::None, server.options());
    EXPECT_TRUE(c.has_value());
    if (c) client = std::move(*c);
  }
  FolderSyncResult run(std::vector<uint32_t> known, model::RemoteFolderState state,
                       FolderSyncOptions options = {}) {
    auto result = sync_imap_folder(client, "INBOX", known, state, options);
    EXPECT_TRUE(result.has_value()) << format_net_error(result.error());
    EXPECT_EQ(server.mismatches(), std::vector<std::string>{});
    return result ? std::move(*result) : FolderSyncResult{};
  }
  FakeImapServer server;
  ImapClient client;
};

constexpr std::string_view kBody = " (UID FLAGS INTERNALDATE RFC822.SIZE BODY.PEEK[])";

FolderSyncOptions window(int64_t year, uint8_t month, uint8_t day) {
  FolderSyncOptions o;
  o.since = CalendarDate{year, month, day};
  return o;
}

TEST(ImapFolderSync, FirstPassUsesTheDateWindow) {
  Pass pass("",
            {on("SELECT INBOX", select_reply(3, 7, 4)),
             on("UID SEARCH UID 1:* SINCE 5-Mar-2024", "* SEARCH 2 3\r\n{tag} OK\r\n"),
             on("UID FETCH 2:3" + std::string(kBody), message(2) + message(3) + "{tag} OK\r\n")});
  const FolderSyncResult r = pass.run({}, {}, window(2024, 3, 5));
  EXPECT_EQ(r.known_uids, (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(r.new_messages.size(), 2u);
  EXPECT_EQ(r.new_messages[0].data, "Subject: 2\r\n\r\n");
  EXPECT_EQ(r.uid_validity, 7u);
  EXPECT_EQ(r.uid_next, 4u);
}

TEST(ImapFolderSync, TheWindowHoldsWhileNothingIsKnown) {
  // An earlier pass found nothing inside the window and stored the folder's UIDNEXT; the
  // old messages outside the window must still stay on the server.
  Pass pass("", {on("SELECT INBOX", select_reply(30, 7, 31)),
                 on("UID SEARCH UID 1:* SINCE 1-Jan-2024", "* SEARCH\r\n{tag} OK\r\n")});
  const FolderSyncResult r = pass.run({}, {7, 31, 0}, window(2024, 1, 1));
  EXPECT_TRUE(r.new_messages.empty());
  EXPECT_TRUE(r.known_uids.empty());
}

TEST(ImapFolderSync, InvalidWindowsAndEmptyFolders) {
  for (const CalendarDate& bad : {CalendarDate{2024, 2, 31}, CalendarDate{0, 1, 1},
                                  CalendarDate{2023, 2, 29}, CalendarDate{2024, 13, 1}}) {
    EXPECT_EQ(since_criterion(bad), "");
  }
  EXPECT_EQ(since_criterion(CalendarDate{2024, 2, 29}), " SINCE 29-Feb-2024");
  EXPECT_EQ(since_criterion(CalendarDate{9999, 12, 1}), " SINCE 1-Dec-9999");

  Pass invalid("", {on("SELECT INBOX", select_reply(1, 7, 2)),
                    on("UID SEARCH UID 1:*", "* SEARCH\r\n{tag} OK\r\n")});
  invalid.run({}, {}, window(2024, 2, 31));
  EXPECT_EQ(invalid.server.received().back(), "Q0002 UID SEARCH UID 1:*");

  Pass empty("", {on("SELECT INBOX", select_reply(0, 7, 1))});
  const FolderSyncResult r = empty.run({}, {});
  EXPECT_EQ(empty.server.received().size(), 1u);
  EXPECT_EQ(r.uid_next, 1u);
}

TEST(ImapFolderSync, ANewUidValidityStartsOver) {
  Pass pass("", {on("SELECT INBOX", select_reply(1, 6, 2)),
                 on("UID SEARCH UID 1:* SINCE 1-Jan-2024", "* SEARCH 1\r\n{tag} OK\r\n"),
                 on("UID FETCH 1" + std::string(kBody), message(1) + "{tag} OK\r\n")});
  const FolderSyncResult r = pass.run({1, 2, 3}, {5, 4, 99}, window(2024, 1, 1));
  EXPECT_TRUE(r.uidvalidity_changed);
  EXPECT_TRUE(r.vanished.empty());
  EXPECT_TRUE(r.flag_updates.empty());
  EXPECT_EQ(r.known_uids, std::vector<uint32_t>{1});
}

TEST(ImapFolderSync, WithoutModSequencesAllFlagsAreRead) {
  Pass pass("", {on("SELECT INBOX", select_reply(3, 7, 12)),
                 on("UID SEARCH UID 11:*", "* SEARCH 10\r\n{tag} OK\r\n"),
                 on("UID FETCH 1:10 (UID FLAGS)",
                    "* 1 FETCH (UID 4 FLAGS (\\Seen))\r\n* 2 FETCH (UID 10 FLAGS ())\r\n"
                    "* 3 FETCH (UID 6 FLAGS (\\Deleted))\r\n* 2 FETCH (UID 10 FLAGS (x))\r\n"
                    "{tag} OK\r\n")});
  const FolderSyncResult r = pass.run({10, 4, 7, 10}, {7, 11, 0});
  EXPECT_TRUE(r.new_messages.empty());  // the server's highest UID was known already
  EXPECT_EQ(r.flag_updates, (std::vector<FlagUpdate>{{4, {"\\Seen"}}, {10, {}}}));
  EXPECT_EQ(r.vanished, std::vector<uint32_t>{7});
  EXPECT_EQ(r.known_uids, (std::vector<uint32_t>{4, 10}));
}

TEST(ImapFolderSync, CondStoreFindsDeletionsByCount) {
  Pass pass("CONDSTORE", {on("SELECT INBOX (CONDSTORE)", select_reply(3, 7, 6, 20)),
                          on("UID SEARCH UID 5:*", "* SEARCH 5\r\n{tag} OK\r\n"),
                          on("UID FETCH 1:4 (UID FLAGS) (CHANGEDSINCE 15)",
                             "* 1 FETCH (UID 2 FLAGS (\\Flagged) MODSEQ (18))\r\n{tag} OK\r\n"),
                          on("UID SEARCH UID 1:4", "* SEARCH 2 4\r\n{tag} OK\r\n"),
                          on("UID FETCH 5" + std::string(kBody), message(5) + "{tag} OK\r\n")});
  const FolderSyncResult r = pass.run({2, 3, 4}, {7, 5, 15});
  EXPECT_EQ(r.flag_updates, (std::vector<FlagUpdate>{{2, {"\\Flagged"}}}));
  EXPECT_EQ(r.vanished, std::vector<uint32_t>{3});
  EXPECT_EQ(r.known_uids, (std::vector<uint32_t>{2, 4, 5}));
  EXPECT_EQ(r.highest_modseq, 20u);
}

TEST(ImapFolderSync, QresyncWithAnUnchangedModSequenceSendsNothingMore) {
  Pass pass("ENABLE QRESYNC CONDSTORE", {on("ENABLE QRESYNC", "* ENABLED QRESYNC\r\n{tag} OK\r\n"),
                                         on("SELECT INBOX", select_reply(2, 7, 3, 20)),
                                         on("UID SEARCH UID 3:*", "* SEARCH 2\r\n{tag} OK\r\n")});
  ASSERT_TRUE(imap_enable(pass.client, {"QRESYNC"}).has_value());
  const FolderSyncResult r = pass.run({1, 2}, {7, 3, 20});
  EXPECT_EQ(r.known_uids, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(pass.server.received().size(), 3u);
}

TEST(ImapFolderSync, TheNewMessageLimitAndBatches) {
  std::string search = "* SEARCH";
  for (int uid = 1; uid <= 12; ++uid) search += " " + std::to_string(uid);
  Pass pass("", {on("SELECT INBOX", select_reply(12, 7, 13)),
                 on("UID SEARCH UID 1:*", search + "\r\n{tag} OK\r\n"),
                 on("UID FETCH 1:2" + std::string(kBody),
                    message(2) + message(1) + message(1, "x") + "{tag} OK\r\n"),
                 on("UID FETCH 3:4" + std::string(kBody),
                    message(3) + message(4) + message(9) + "{tag} OK\r\n"),
                 on("UID FETCH 5" + std::string(kBody), message(5) + "{tag} OK\r\n")});
  FolderSyncOptions options;
  options.batch_size = 2;
  options.max_new_messages = 5;
  const FolderSyncResult r = pass.run({}, {}, options);
  EXPECT_TRUE(r.more_available);
  EXPECT_EQ(r.known_uids, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  ASSERT_EQ(r.new_messages.size(), 5u);
  EXPECT_TRUE(r.new_messages[0].flags.empty());  // the first record of a UID wins
}

TEST(ImapFolderSync, AMessageAnsweredWithoutDataIsAskedForAgain) {
  Pass first(
      "", {on("SELECT INBOX", select_reply(3, 7, 4)),
           on("UID SEARCH UID 1:*", "* SEARCH 1 2 3\r\n{tag} OK\r\n"),
           on("UID FETCH 1:3" + std::string(kBody),
              message(1) + "* 2 FETCH (UID 2 FLAGS (\\Seen))\r\n" + message(3) + "{tag} OK\r\n")});
  const FolderSyncResult r1 = first.run({}, {});
  EXPECT_EQ(r1.known_uids, (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(r1.uid_next, 2u);

  Pass second("", {on("SELECT INBOX", select_reply(3, 7, 4)),
                   on("UID SEARCH UID 2:*", "* SEARCH 2 3\r\n{tag} OK\r\n"),
                   on("UID FETCH 1:3 (UID FLAGS)",
                      "* 1 FETCH (UID 1 FLAGS ())\r\n* 2 FETCH (UID 2 FLAGS ())\r\n"
                      "* 3 FETCH (UID 3 FLAGS ())\r\n{tag} OK\r\n"),
                   on("UID FETCH 2" + std::string(kBody), message(2) + "{tag} OK\r\n")});
  const FolderSyncResult r2 = second.run(r1.known_uids, {r1.uid_validity, r1.uid_next, 0});
  EXPECT_EQ(r2.known_uids, (std::vector<uint32_t>{1, 2, 3}));
  ASSERT_EQ(r2.new_messages.size(), 1u);
  EXPECT_EQ(r2.new_messages[0].uid, 2u);
  EXPECT_EQ(r2.flag_updates, (std::vector<FlagUpdate>{{1, {}}, {3, {}}}));
  EXPECT_EQ(r2.uid_next, 4u);
}

TEST(ImapFolderSync, HeadersOnly) {
  Pass pass("", {on("SELECT INBOX", select_reply(1, 7, 2)),
                 on("UID SEARCH UID 1:*", "* SEARCH 1\r\n{tag} OK\r\n"),
                 on("UID FETCH 1 (UID FLAGS INTERNALDATE RFC822.SIZE BODY.PEEK[HEADER])",
                    "* 1 FETCH (UID 1 INTERNALDATE \"1-Jan-2024 00:00:00 +0000\" BODY[HEADER] "
                    "{4}\r\nA: b)\r\n{tag} OK\r\n")});
  FolderSyncOptions options;
  options.headers_only = true;
  const FolderSyncResult r = pass.run({}, {}, options);
  ASSERT_EQ(r.new_messages.size(), 1u);
  EXPECT_EQ(r.new_messages[0],
            (FetchedMessage{{}, "A: b", {}, "1-Jan-2024 00:00:00 +0000", 1, true}));
}

TEST(ImapFolderSync, MonthsBefore) {
  const struct {
    int64_t unix;
    uint32_t months;
    CalendarDate date;
  } cases[] = {
      {0, 1, {1969, 12, 1}},
      {1711843200, 1, {2024, 2, 29}},   // 2024-03-31
      {1680220800, 13, {2022, 2, 28}},  // 2023-03-31
      {1705276800, 1, {2023, 12, 15}},  // 2024-01-15
      {1705276800, 0, {2024, 1, 15}},
      {-1, 0, {1969, 12, 31}},
      {-86400 * 365, 25, {1966, 12, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(months_before(c.unix, c.months), c.date) << c.unix;
}

}  // namespace
}  // namespace qm::net::imap
