// The account session, its reconnect rule, the folder list and the server operations,
// against the scripted server.
#include <gtest/gtest.h>

#include "base/log.h"
#include "net/imap/folder_list.h"
#include "net/imap/server_ops.h"
#include "net/testing/dovecot.h"
#include "net/testing/fake_imap.h"

namespace qm::net::imap {
namespace {

using model::FolderRole;
using testing::FakeImapServer;
using testing::FakeScript;
using testing::on;
using testing::pause_ms;
using testing::send;

constexpr const char* kLogin = "{tag} OK [CAPABILITY IMAP4rev1 UIDPLUS IDLE] in\r\n";
constexpr const char* kSelected =
    "* 3 EXISTS\r\n* OK [UIDVALIDITY 1] x\r\n{tag} OK [READ-WRITE] ok\r\n";

FakeScript logged_in(FakeScript steps, const std::string& login = kLogin) {
  FakeScript script = {send("* OK [CAPABILITY IMAP4rev1] hi\r\n"), on("LOGIN", login)};
  script.insert(script.end(), steps.begin(), steps.end());
  return script;
}

ImapAccountContext context_for(const FakeImapServer& server, Duration timeout = {5, 0}) {
  ImapAccountContext context;
  context.config.credential = {model::CredentialKind::Password, "alice", "pw"};
  context.config.host = "127.0.0.1";
  context.config.port = server.port();
  context.config.security = model::Security::None;
  context.config.options = server.options(timeout);
  context.config.options.allow_plaintext_auth = true;
  return context;
}

TEST(ImapAccount, SyncConfigDefaults) {
  model::ServerSettings settings;
  settings.host = "imap.example.org";
  settings.port = 993;
  settings.auth = "PLAIN";
  settings.allow_plaintext_auth = true;
  const ImapSyncConfig config =
      imap_sync_config(settings, {model::CredentialKind::Password, "u", "p"});
  EXPECT_EQ(config.host, "imap.example.org");
  EXPECT_EQ(config.port, 993);
  EXPECT_EQ(config.auth, "PLAIN");
  EXPECT_EQ(config.security, model::Security::Tls);
  EXPECT_EQ(config.fetch_batch, 50u);
  EXPECT_EQ(config.max_new_messages, 500u);
  EXPECT_FALSE(config.since.has_value());
  EXPECT_EQ(config.options.io_timeout, (Duration{120, 0}));
  EXPECT_FALSE(config.options.allow_plaintext_auth);  // the engine decides
}

TEST(ImapAccount, ExtensionsToEnable) {
  const struct {
    std::string capabilities;
    std::string enable;  // empty: no ENABLE
  } cases[] = {
      {"ENABLE CONDSTORE QRESYNC UTF8=ACCEPT", "ENABLE QRESYNC UTF8=ACCEPT"},
      {"ENABLE CONDSTORE", "ENABLE CONDSTORE"},
      {"IMAP4rev2 UTF8=ACCEPT", "ENABLE UTF8=ACCEPT"},
      {"ENABLE IDLE", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capabilities);
    FakeScript script = {
        send("* OK [CAPABILITY IMAP4rev1] hi\r\n"),
        on("LOGIN", "{tag} OK [CAPABILITY IMAP4rev1 " + c.capabilities + "] in\r\n")};
    if (!c.enable.empty()) script.push_back(on(c.enable, "{tag} OK\r\n"));
    FakeImapServer server({script});
    ImapAccountContext context = context_for(server);
    ASSERT_TRUE(ensure_imap_session(context).has_value());
    EXPECT_EQ(server.received().size(), script.size() - 1);
    imap_drop_session(context);
    EXPECT_FALSE(context.cached_client.has_value());
    EXPECT_EQ(server.mismatches(), std::vector<std::string>{});
  }
}

TEST(ImapAccount, ASessionServesManyOperations) {
  const FakeScript listing = {on("LIST", "* LIST () \"/\" INBOX\r\n{tag} OK\r\n"),
                              on("LSUB", "{tag} OK\r\n")};
  FakeScript steps = listing;
  steps.insert(steps.end(), listing.begin(), listing.end());
  steps.push_back(on("LIST", "{tag} NO [UNAVAILABLE] try later\r\n"));
  steps.insert(steps.end(), listing.begin(), listing.end());
  FakeImapServer server({logged_in(steps)});
  ImapAccountContext context = context_for(server);
  EXPECT_TRUE(list_remote_folders(context).has_value());
  EXPECT_TRUE(list_remote_folders(context).has_value());
  // A refusal on a usable session is not retried and keeps the session.
  EXPECT_EQ(list_remote_folders(context).error(), net_error(NetErrorKind::Refused, "try later"));
  EXPECT_TRUE(list_remote_folders(context).has_value());
  EXPECT_EQ(server.connections(), 1);
  EXPECT_EQ(server.mismatches(), std::vector<std::string>{});
}

TEST(ImapAccount, AConnectionFailureIsRetriedOnceOnANewSession) {
  // The scripted server takes one connection at a time: the silence ends soon after the
  // client gave up, so that the next connection is greeted within the time-out.
  const FakeScript silent = logged_in({on("LIST", ""), pause_ms(500), testing::hang_up()});
  FakeImapServer server(
      {silent, logged_in({on("LIST", "{tag} OK\r\n"), on("LSUB", "{tag} OK\r\n")})});
  ImapAccountContext context = context_for(server, Duration::from_millis(400));
  base::LogCapture log;
  auto listed = list_remote_folders(context);
  ASSERT_TRUE(listed.has_value()) << format_net_error(listed.error());
  EXPECT_EQ(server.connections(), 2);
  const auto events = log.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().target, "quillmere_net::sync");
  EXPECT_EQ(events.back().level, base::LogLevel::Info);
  EXPECT_TRUE(events.back().message.starts_with("imap: connection lost (timed out: "))
      << events.back().message;
  EXPECT_TRUE(events.back().message.ends_with("); reconnecting"));

  FakeImapServer twice({silent, silent, logged_in({})});
  ImapAccountContext again = context_for(twice, Duration::from_millis(400));
  EXPECT_EQ(list_remote_folders(again).error().kind, NetErrorKind::Timeout);
  EXPECT_EQ(twice.connections(), 2);
  EXPECT_FALSE(again.cached_client.has_value());
}

TEST(ImapAccount, UnreachableServersAreTriedOnce) {
  ImapAccountContext context;
  context.config.host = "127.0.0.1";
  context.config.port = testing::free_tcp_port();
  context.config.security = model::Security::None;
  base::LogCapture log;
  EXPECT_EQ(list_remote_folders(context).error().kind, NetErrorKind::Connect);
  EXPECT_TRUE(log.events().empty());
}

TEST(ImapFolderList, NamesParentsAndRoles) {
  const struct {
    std::string name;
    std::string capabilities;
    std::string list;
    std::vector<RemoteFolderEntry> entries;
  } cases[] = {
      {"names without special use",
       "",
       "* LIST (\\HasChildren) \".\" INBOX\r\n* LIST () \".\" INBOX.Sent\r\n"
       "* LIST () \".\" Spam\r\n* LIST () \"/\" Archive/2024\r\n* LIST (\\Noselect) \"/\" /top\r\n"
       "* LIST () \"/\" trailing/\r\n* LIST () \"/\" Sent\r\n* LIST () \"/\" \"Sent Items\"\r\n",
       {{"INBOX", "Inbox", {"\\HasChildren"}, {}, U'.', true, true, FolderRole::Inbox},
        {"INBOX.Sent", "Sent", {}, "INBOX", U'.', true, true, FolderRole::SentItems},
        {"Spam", "Spam", {}, {}, U'.', true, false, FolderRole::JunkEmail},
        {"Archive/2024", "2024", {}, "Archive", U'/', true, false, {}},
        {"/top", "/top", {"\\Noselect"}, {}, U'/', false, false, {}},
        {"trailing/", "", {}, "trailing", U'/', true, false, {}},
        {"Sent", "Sent", {}, {}, U'/', true, false, {}},
        {"Sent Items", "Sent Items", {}, {}, U'/', true, false, {}}}},
      {"special use",
       "SPECIAL-USE",
       "* LIST () \"/\" Trash\r\n* LIST (\\Trash) \"/\" Bin2\r\n* LIST (\\All \\Sent) \"/\" Out\r\n"
       "* LIST (\\NonExistent) NIL Gone\r\n",
       {{"Trash", "Trash", {}, {}, U'/', true, true, {}},
        {"Bin2", "Bin2", {"\\Trash"}, {}, U'/', true, false, FolderRole::DeletedItems},
        {"Out", "Out", {"\\All", "\\Sent"}, {}, U'/', true, false, FolderRole::SentItems},
        {"Gone", "Gone", {"\\NonExistent"}, {}, {}, false, false, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeImapServer server({logged_in(
        {on("LIST \"\" *", c.list + "{tag} OK\r\n"),
         on("LSUB \"\" *", "* LSUB () \".\" INBOX.Sent\r\n* LSUB () \"/\" Trash\r\n{tag} OK\r\n")},
        "{tag} OK [CAPABILITY IMAP4rev1 " + c.capabilities + "] in\r\n")});
    ImapAccountContext context = context_for(server);
    auto entries = list_remote_folders(context);
    ASSERT_TRUE(entries.has_value()) << format_net_error(entries.error());
    ASSERT_EQ(entries->size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ((*entries)[i], c.entries[i]) << i;
  }
}

TEST(ImapFolderList, ARefusedLsubLeavesOnlyTheInboxSubscribed) {
  FakeImapServer server(
      {logged_in({on("LIST", "* LIST () \"/\" inbox\r\n* LIST () \"/\" a\r\n{tag} OK\r\n"),
                  on("LSUB", "{tag} BAD no LSUB here\r\n")})});
  ImapAccountContext context = context_for(server);
  auto entries = list_remote_folders(context);
  ASSERT_TRUE(entries.has_value());
  EXPECT_TRUE((*entries)[0].subscribed);
  EXPECT_EQ((*entries)[0].display_name, "Inbox");
  EXPECT_FALSE((*entries)[1].subscribed);
  EXPECT_EQ(folder_role_from_name("  Junk E-Mail\t"), FolderRole::JunkEmail);
  EXPECT_EQ(folder_role_from_name("Deleted"), std::nullopt);
}

TEST(ImapServerOps, CommandSequences) {
  const std::string seen[] = {"\\Seen"};
  const std::string flagged[] = {"\\Flagged"};
  const uint32_t one[] = {4};
  const struct {
    std::string name;
    std::string capabilities;
    FakeScript steps;
    std::function<std::expected<void, NetError>(ImapAccountContext&)> run;
  } cases[] = {
      {"flags to add only",
       "",
       {on("SELECT INBOX", kSelected), on("UID STORE 4 +FLAGS (\\Seen)", "{tag} OK\r\n")},
       [&](ImapAccountContext& c) { return apply_remote_flags(c, "INBOX", one, seen, {}); }},
      {"flags to add and remove, one SELECT for two operations",
       "",
       {on("SELECT INBOX", kSelected), on("UID STORE 4 +FLAGS (\\Seen)", "{tag} OK\r\n"),
        on("UID STORE 4 -FLAGS (\\Flagged)", "{tag} OK\r\n"),
        on("UID STORE 4 -FLAGS (\\Flagged)", "{tag} OK\r\n")},
       [&](ImapAccountContext& c) -> std::expected<void, NetError> {
         if (auto first = apply_remote_flags(c, "INBOX", one, seen, flagged); !first) return first;
         return apply_remote_flags(c, "INBOX", one, {}, flagged);
       }},
      {"expunge with UIDPLUS",
       "UIDPLUS",
       {on("SELECT INBOX", kSelected), on("UID STORE 4 +FLAGS (\\Deleted)", "{tag} OK\r\n"),
        on("UID EXPUNGE 4", "{tag} OK\r\n")},
       [&](ImapAccountContext& c) { return expunge_remote_message(c, "INBOX", one); }},
      {"expunge without UIDPLUS",
       "",
       {on("SELECT INBOX", kSelected), on("UID STORE 4 +FLAGS (\\Deleted)", "{tag} OK\r\n"),
        on("EXPUNGE", "{tag} OK\r\n")},
       [&](ImapAccountContext& c) { return expunge_remote_message(c, "INBOX", one); }},
      {"rename of the selected folder",
       "UNSELECT",
       {on("SELECT Old", kSelected), on("UNSELECT", "{tag} OK\r\n"),
        on("RENAME Old New", "{tag} OK\r\n"), on("UNSUBSCRIBE Old", "{tag} NO not subscribed\r\n"),
        on("SUBSCRIBE New", "{tag} NO nope\r\n")},
       [&](ImapAccountContext& c) -> std::expected<void, NetError> {
         if (auto s = apply_remote_flags(c, "Old", one, {}, {}); !s) return s;
         auto selected = ensure_selected(*ensure_imap_session(c).value(), "Old");
         if (!selected) return std::unexpected(selected.error());
         return rename_remote_folder(c, "Old", "New");
       }},
      {"create subscribes and ignores a refusal",
       "",
       {on("CREATE Box", "{tag} OK\r\n"), on("SUBSCRIBE Box", "{tag} NO later\r\n")},
       [&](ImapAccountContext& c) { return create_remote_folder(c, "Box"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeImapServer server(
        {logged_in(c.steps, "{tag} OK [CAPABILITY IMAP4rev1 " + c.capabilities + "] in\r\n")});
    ImapAccountContext context = context_for(server);
    auto result = c.run(context);
    EXPECT_TRUE(result.has_value()) << format_net_error(result.error());
    EXPECT_EQ(server.mismatches(), std::vector<std::string>{});
  }
}

TEST(ImapServerOps, DeletingAFolderTheServerAlreadyRemoved) {
  FakeImapServer server(
      {logged_in({on("UNSUBSCRIBE Gone", "{tag} NO unknown\r\n"),
                  on("DELETE Gone", "{tag} NO [NONEXISTENT] no such mailbox\r\n")})});
  ImapAccountContext context = context_for(server);
  EXPECT_EQ(delete_remote_folder(context, "Gone").error(),
            net_error(NetErrorKind::Refused, "no such mailbox"));
  EXPECT_TRUE(context.cached_client.has_value());
}

TEST(ImapServerOps, EmptyUidListsNeedNoServer) {
  ImapAccountContext context;  // no server at all
  const std::string seen[] = {"\\Seen"};
  EXPECT_TRUE(apply_remote_flags(context, "INBOX", {}, seen, {}).has_value());
  const uint32_t zero[] = {0};
  EXPECT_TRUE(expunge_remote_message(context, "INBOX", zero).has_value());
}

TEST(ImapServerOps, MovesAreNotRepeatedAfterAConnectionFailure) {
  FakeImapServer server(
      {logged_in({on("SELECT INBOX", kSelected), on("UID MOVE 4 Trash", ""), testing::hang_up()},
                 "{tag} OK [CAPABILITY IMAP4rev1 MOVE] in\r\n"),
       logged_in({})});
  ImapAccountContext context = context_for(server);
  const uint32_t one[] = {4};
  EXPECT_EQ(move_remote_message(context, "INBOX", one, "Trash").error(), closed_error());
  EXPECT_EQ(server.connections(), 1);
  EXPECT_FALSE(context.cached_client.has_value());
}

TEST(ImapServerOps, BodiesComeInBatchesInUidOrder) {
  FakeImapServer server({logged_in(
      {on("SELECT INBOX", kSelected),
       on("UID FETCH 3,5 (UID FLAGS INTERNALDATE RFC822.SIZE BODY.PEEK[])",
          "* 2 FETCH (UID 5 FLAGS (\\Seen) RFC822.SIZE 1 BODY[] {1}\r\nb)\r\n"
          "* 1 FETCH (UID 3 BODY[] {1}\r\na)\r\n* 9 FETCH (UID 9 BODY[] {1}\r\nz)\r\n{tag} OK\r\n"),
       on("UID FETCH 7 (UID FLAGS INTERNALDATE RFC822.SIZE BODY.PEEK[])",
          "* 3 FETCH (UID 7 FLAGS ())\r\n{tag} OK\r\n")})});
  ImapAccountContext context = context_for(server);
  context.config.fetch_batch = 2;
  const uint32_t uids[] = {7, 3, 7, 5};
  auto bodies = imap_fetch_bodies(context, "INBOX", uids);
  ASSERT_TRUE(bodies.has_value()) << format_net_error(bodies.error());
  ASSERT_EQ(bodies->size(), 2u);
  EXPECT_EQ((*bodies)[0], (FetchedMessage{{}, "a", {}, {}, 3, false}));
  EXPECT_EQ((*bodies)[1], (FetchedMessage{1, "b", {"\\Seen"}, {}, 5, false}));
  EXPECT_EQ(server.mismatches(), std::vector<std::string>{});
}

TEST(ImapServerOps, IdleNeedsTheCapability) {
  FakeImapServer server({logged_in({}, "{tag} OK [CAPABILITY IMAP4rev1] in\r\n")});
  ImapAccountContext context = context_for(server);
  EXPECT_EQ(imap_idle(context, "INBOX", {1, 0}, nullptr).error(),
            net_error(NetErrorKind::Unsupported, "IDLE"));
  EXPECT_TRUE(context.cached_client.has_value());
}

}  // namespace
}  // namespace qm::net::imap
