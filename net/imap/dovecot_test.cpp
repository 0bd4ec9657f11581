// The IMAP client against a real Dovecot on loopback, under several advertised capability
// sets. A second client changes the mailbox between passes; after every pass the synced
// UIDs and flags must equal what the server reports afresh.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "base/utf8.h"
#include "net/imap/folder_list.h"
#include "net/imap/mailbox_commands.h"
#include "net/imap/retrieval.h"
#include "net/imap/server_ops.h"
#include "net/imap/session.h"
#include "net/testing/dovecot.h"

namespace qm::net::imap {
namespace {

using testing::Dovecot;
using testing::DovecotOptions;

using FlagMap = std::map<uint32_t, std::set<std::string>>;

struct CapabilitySet {
  const char* name;
  const char* capability;  // empty: Dovecot's own
};

// Dovecot's own list, less what each case leaves out.
const CapabilitySet kSets[] = {
    {"Full", ""},
    {"CondstoreOnly",
     "IMAP4rev1 SASL-IR ID ENABLE IDLE UNSELECT UIDPLUS CONDSTORE BINARY MOVE LITERAL+"},
    {"PlainImap4rev1", "IMAP4rev1"},
    {"NoMove", "IMAP4rev1 SASL-IR ENABLE IDLE UNSELECT UIDPLUS CONDSTORE QRESYNC BINARY LITERAL+"},
    {"NoMoveNoUidplus", "IMAP4rev1 SASL-IR ENABLE IDLE UNSELECT CONDSTORE QRESYNC BINARY LITERAL+"},
    {"LiteralMinus",
     "IMAP4rev1 SASL-IR ENABLE IDLE UNSELECT UIDPLUS CONDSTORE QRESYNC BINARY MOVE LITERAL-"},
    {"NoUnselect", "IMAP4rev1 SASL-IR ENABLE IDLE UIDPLUS CONDSTORE QRESYNC BINARY MOVE LITERAL+"},
};

std::string test_message(int n, size_t padding = 0) {
  return "From: Sender <sender@example.org>\r\nTo: alice@example.org\r\nSubject: message " +
         std::to_string(n) + "\r\nMessage-ID: <" + std::to_string(n) + "@example.org>\r\n\r\n" +
         "Body of message " + std::to_string(n) + "\r\n" + std::string(padding, 'x') + "\r\n";
}

// The second client: plain commands over IMAPS, independent of the capability set.
class Changer {
 public:
  explicit Changer(const Dovecot& server) {
    auto c = imap_connect("127.0.0.1", server.imaps_port(), model::Security::Tls, server.options());
    EXPECT_TRUE(c.has_value()) << (c ? "" : format_net_error(c.error()));
    if (!c) return;
    client_ = std::move(*c);
    auto login = imap_login_command(client_, Dovecot::kUser, Dovecot::kPassword);
    EXPECT_TRUE(login.has_value()) << (login ? "" : format_net_error(login.error()));
  }

  void run(const std::string& text) {
    auto r = write_imap_command(client_, ImapCommand(text));
    EXPECT_TRUE(r.has_value()) << text << ": " << (r ? "" : format_net_error(r.error()));
  }
  void on_mailbox(const std::string& word, const std::string& box) {
    ImapCommand command(word);
    push_mailbox_argument(command, {}, box);
    auto r = write_imap_command(client_, std::move(command));
    EXPECT_TRUE(r.has_value()) << word << " " << box << ": "
                               << (r ? "" : format_net_error(r.error()));
  }
  void append(const std::string& box, int n, const std::string& flags = "",
              const std::string& date = "") {
    ImapCommand command("APPEND");
    push_mailbox_argument(command, {}, box);
    if (!flags.empty()) command.pending += " (" + flags + ")";
    if (!date.empty()) command.pending += " \"" + date + "\"";
    push_literal_argument(command, test_message(n), false);
    EXPECT_TRUE(write_imap_command(client_, std::move(command)).has_value()) << n;
  }
  // UID and flags of every message, as a fresh fetch reports them.
  FlagMap truth(const std::string& box) {
    on_mailbox("EXAMINE", box);
    FlagMap out;
    auto r = write_imap_command(client_, ImapCommand("UID FETCH 1:* (UID FLAGS)"));
    EXPECT_TRUE(r.has_value());
    if (!r) return out;
    for (const UntaggedData& data : r->untagged) {
      const auto* f = std::get_if<untagged::FetchData>(&data);
      if (f == nullptr || !f->fetch->uid) continue;
      auto& flags = out[*f->fetch->uid];
      for (const std::string& flag : f->fetch->flags.value_or(std::vector<std::string>{}))
        if (flag != "\\Recent") flags.insert(flag);
    }
    return out;
  }

 private:
  ImapClient client_;
};

// The local side: what the engine would keep after applying each result.
struct LocalFolder {
  FlagMap messages;
  model::RemoteFolderState state;

  void apply(const FolderSyncResult& r) {
    if (r.uidvalidity_changed) messages.clear();
    for (uint32_t uid : r.vanished) messages.erase(uid);
    for (const FlagUpdate& u : r.flag_updates) messages[u.uid] = without_recent(u.flags);
    for (const FetchedMessage& m : r.new_messages) {
      EXPECT_NE(m.data.find("Subject: message "), std::string::npos);
      EXPECT_EQ(m.size, m.data.size());
      messages[m.uid] = without_recent(m.flags);
    }
    std::vector<uint32_t> keys;
    for (const auto& [uid, flags] : messages) keys.push_back(uid);
    EXPECT_EQ(keys, r.known_uids);
    state = {r.uid_validity, r.uid_next, r.highest_modseq};
  }
  std::vector<uint32_t> known() const {
    std::vector<uint32_t> out;
    for (const auto& [uid, flags] : messages) out.push_back(uid);
    return out;
  }
  static std::set<std::string> without_recent(const std::vector<std::string>& flags) {
    std::set<std::string> out(flags.begin(), flags.end());
    out.erase("\\Recent");
    return out;
  }
};

class DovecotImap : public ::testing::TestWithParam<CapabilitySet> {
 protected:
  void SetUp() override {
    QM_REQUIRE_PEER(testing::kDovecot);
    server_ = std::make_unique<Dovecot>(DovecotOptions{GetParam().capability});
    ASSERT_TRUE(server_->started()) << server_->log();
    context_.config.credential = {model::CredentialKind::Password, Dovecot::kUser,
                                  Dovecot::kPassword};
    context_.config.host = "localhost";
    context_.config.port = server_->imap_port();
    context_.config.security = model::Security::StartTls;
    context_.config.options = server_->options();
    context_.config.fetch_batch = 3;
    context_.config.max_new_messages = 4;
  }
  void TearDown() override { imap_drop_session(context_); }

  // Passes until nothing more is waiting, then the comparison with the server.
  void sync_and_compare(Changer& changer, const std::string& box, LocalFolder& local,
                        const std::string& step) {
    SCOPED_TRACE(step);
    for (int pass = 0; pass < 10; ++pass) {
      auto r = sync_imap_folder_full(context_, box, local.known(), local.state);
      ASSERT_TRUE(r.has_value()) << format_net_error(r.error());
      local.apply(*r);
      if (!r->more_available) break;
    }
    EXPECT_EQ(local.messages, changer.truth(box));
  }

  bool offers_word(const std::string& word) {
    auto session = ensure_imap_session(context_);
    return session && offers(**session, word);
  }

  std::unique_ptr<Dovecot> server_;
  ImapAccountContext context_;
};

TEST_P(DovecotImap, SyncFollowsEveryChange) {
  Changer changer(*server_);
  const std::string box =
      "Pr\xC3\xBC"
      "f Box";
  changer.on_mailbox("CREATE", box);
  LocalFolder local;
  sync_and_compare(changer, box, local, "empty folder");

  for (int n = 1; n <= 7; ++n)
    changer.append(box, n, n % 3 == 0 ? "\\Flagged $Label1" : (n % 2 == 0 ? "\\Seen" : ""));
  sync_and_compare(changer, box, local, "first messages");

  changer.on_mailbox("SELECT", box);
  changer.run("UID STORE 2 +FLAGS (\\Answered)");
  changer.run("UID STORE 3 -FLAGS (\\Flagged)");
  changer.append(box, 8, "\\Draft");
  changer.append(box, 9);
  sync_and_compare(changer, box, local, "flags and more messages");

  changer.on_mailbox("SELECT", box);
  changer.run("UID STORE 1,4 +FLAGS (\\Deleted)");
  changer.run("EXPUNGE");
  sync_and_compare(changer, box, local, "expunged");

  changer.on_mailbox("SELECT", box);
  changer.run("UID STORE 5 FLAGS ($Forwarded)");
  changer.run("UID STORE 9 +FLAGS (\\Deleted)");
  changer.run("EXPUNGE");
  changer.append(box, 10, "\\Seen");
  sync_and_compare(changer, box, local, "all at once");
  sync_and_compare(changer, box, local, "nothing changed");

  const uint32_t validity = local.state.uidvalidity;
  changer.run("UNSELECT");
  ImapCommand rename("RENAME");
  push_mailbox_argument(rename, {}, box);
  push_mailbox_argument(rename, {}, "Old Box");
  changer.run(rename.pending);
  changer.on_mailbox("CREATE", box);
  changer.append(box, 11);
  changer.append(box, 12, "\\Seen");
  sync_and_compare(changer, box, local, "renamed away and created anew");
  EXPECT_NE(local.state.uidvalidity, validity);

  changer.run("UNSELECT");  // Dovecot drops a session whose mailbox goes away
  changer.on_mailbox("DELETE", box);
  changer.on_mailbox("CREATE", box);
  changer.append(box, 13);
  sync_and_compare(changer, box, local, "deleted and created anew");
  EXPECT_EQ(local.messages.size(), 1u);
}

TEST_P(DovecotImap, ServerOperations) {
  Changer changer(*server_);
  changer.on_mailbox("CREATE", "Work");
  changer.on_mailbox("CREATE", "Trash");
  for (int n = 1; n <= 5; ++n) changer.append("Work", n);

  const std::string seen[] = {"\\Seen"};
  const uint32_t two[] = {2};
  ASSERT_TRUE(apply_remote_flags(context_, "Work", two, seen, {}).has_value());

  // Message 3 is marked deleted elsewhere; EXPUNGE without UIDPLUS takes it along.
  changer.on_mailbox("SELECT", "Work");
  changer.run("UID STORE 3 +FLAGS (\\Deleted)");
  const bool uidplus = offers_word("UIDPLUS");
  const uint32_t four[] = {4};
  ASSERT_TRUE(expunge_remote_message(context_, "Work", four).has_value());
  FlagMap work = changer.truth("Work");
  EXPECT_FALSE(work.contains(4));
  EXPECT_EQ(work.contains(3), uidplus);
  EXPECT_EQ(work.at(2), std::set<std::string>{"\\Seen"});

  const uint32_t one[] = {1};
  auto moved = move_remote_message(context_, "Work", one, "Trash");
  ASSERT_TRUE(moved.has_value()) << format_net_error(moved.error());
  work = changer.truth("Work");
  EXPECT_FALSE(work.contains(1));
  const FlagMap trash = changer.truth("Trash");
  EXPECT_EQ(trash.size(), 1u);
  if (*moved) {
    ASSERT_EQ((*moved)->pairs.size(), 1u);
    EXPECT_TRUE(trash.contains((*moved)->pairs[0].second));
  }

  const std::string draft[] = {"\\Draft"};
  auto appended = append_remote_message(context_, "Work", test_message(9, 5000), draft);
  ASSERT_TRUE(appended.has_value()) << format_net_error(appended.error());
  work = changer.truth("Work");
  if (*appended) {
    EXPECT_EQ(work.at((*appended)->uid), std::set<std::string>{"\\Draft"});
  }

  std::vector<uint32_t> uids;
  for (const auto& [uid, flags] : work) uids.push_back(uid);
  auto bodies = imap_fetch_bodies(context_, "Work", uids);
  ASSERT_TRUE(bodies.has_value()) << format_net_error(bodies.error());
  ASSERT_EQ(bodies->size(), uids.size());
  EXPECT_EQ(bodies->back().data, test_message(9, 5000));
}

TEST_P(DovecotImap, FolderOperationsAndListing) {
  auto before = list_remote_folders(context_);
  ASSERT_TRUE(before.has_value()) << format_net_error(before.error());
  ASSERT_FALSE(before->empty());
  ASSERT_TRUE(before->front().delimiter.has_value());
  std::string delimiter;
  base::append_utf8(delimiter, *before->front().delimiter);

  const std::string name =
      "Entw\xC3\xBC"
      "rfe";
  const std::string child = name + delimiter + "2024";
  const std::string renamed = name + delimiter + "Alt";
  ASSERT_TRUE(create_remote_folder(context_, name).has_value());
  ASSERT_TRUE(create_remote_folder(context_, child).has_value());
  ASSERT_TRUE(rename_remote_folder(context_, child, renamed).has_value());
  auto folders = list_remote_folders(context_);
  ASSERT_TRUE(folders.has_value()) << format_net_error(folders.error());
  std::map<std::string, RemoteFolderEntry> by_name;
  for (const RemoteFolderEntry& f : *folders) by_name[f.name] = f;
  ASSERT_TRUE(by_name.contains(name));
  ASSERT_TRUE(by_name.contains(renamed));
  EXPECT_FALSE(by_name.contains(child));
  EXPECT_TRUE(by_name.at(name).subscribed);
  EXPECT_TRUE(by_name.at(renamed).subscribed);
  EXPECT_EQ(by_name.at(renamed).display_name, "Alt");
  EXPECT_EQ(by_name.at(renamed).parent, name);
  EXPECT_EQ(by_name.at("INBOX").role, model::FolderRole::Inbox);

  // The folder is selected when it goes: it is left first.
  const uint32_t any[] = {1};
  ASSERT_TRUE(imap_fetch_bodies(context_, renamed, any).has_value());
  ASSERT_TRUE(delete_remote_folder(context_, renamed).has_value());
  EXPECT_FALSE(context_.cached_client->selected.has_value());
  folders = list_remote_folders(context_);
  ASSERT_TRUE(folders.has_value());
  for (const RemoteFolderEntry& f : *folders) EXPECT_NE(f.name, renamed);
}

TEST_P(DovecotImap, IdleReportsNewMail) {
  if (!offers_word("IDLE")) {
    EXPECT_EQ(imap_idle(context_, "INBOX", {5, 0}, nullptr).error(),
              net_error(NetErrorKind::Unsupported, "IDLE"));
    return;
  }
  Changer changer(*server_);
  std::chrono::steady_clock::time_point appended;
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    appended = std::chrono::steady_clock::now();
    changer.append("INBOX", 1);
  });
  auto changed = imap_idle(context_, "INBOX", {20, 0}, nullptr);
  const auto reported = std::chrono::steady_clock::now();
  writer.join();
  ASSERT_TRUE(changed.has_value()) << format_net_error(changed.error());
  EXPECT_TRUE(*changed);
  // Told by the server's push, well before the 20 s idle time-out; the margin is wide
  // because a loaded machine can hold either process for seconds.
  EXPECT_LT(reported - appended, std::chrono::seconds(10));

  std::atomic<bool> stop{true};
  auto stopped = imap_idle(context_, "INBOX", {20, 0}, &stop);
  ASSERT_TRUE(stopped.has_value());
  EXPECT_FALSE(*stopped);
  EXPECT_FALSE(context_.cached_client->broken);
}

INSTANTIATE_TEST_SUITE_P(Capabilities, DovecotImap, ::testing::ValuesIn(kSets),
                         [](const auto& info) { return std::string(info.param.name); });

// Ports are picked free and bound a moment later, by then perhaps by another server of a
// test running alongside: the fixture must notice and move on rather than hand out the
// other server's port.
TEST(DovecotFixture, AServerWhosePortIsTakenStartsOnAnother) {
  QM_REQUIRE_PEER(testing::kDovecot);
  Dovecot first;
  ASSERT_TRUE(first.started()) << first.log();
  DovecotOptions options;
  options.first_imap_port = first.imap_port();
  Dovecot second(options);
  ASSERT_TRUE(second.started()) << second.log();
  EXPECT_NE(second.imap_port(), first.imap_port());
  // The server behind the port is the second one: its certificate and its own mailbox.
  auto client =
      imap_connect("127.0.0.1", second.imap_port(), model::Security::StartTls, second.options());
  ASSERT_TRUE(client.has_value()) << format_net_error(client.error());
  EXPECT_TRUE(imap_login_command(*client, Dovecot::kUser, Dovecot::kPassword).has_value());
}

TEST(DovecotLogin, MethodsAndRefusals) {
  QM_REQUIRE_PEER(testing::kDovecot);
  Dovecot server;
  ASSERT_TRUE(server.started()) << server.log();
  const Credential good{model::CredentialKind::Password, Dovecot::kUser, Dovecot::kPassword};
  const struct {
    std::string name;
    model::Security security;
    std::string auth;
    Credential credential;
    bool allow_plaintext;
    std::optional<NetErrorKind> error;
  } cases[] = {
      {"TLS, automatic", model::Security::Tls, "", good, false, {}},
      {"STARTTLS, LOGIN command", model::Security::StartTls, "login", good, false, {}},
      {"plain, allowed", model::Security::None, "plain", good, true, {}},
      {"plain, not allowed", model::Security::None, "", good, false, NetErrorKind::Plaintext},
      {"wrong password",
       model::Security::Tls,
       "",
       {model::CredentialKind::Password, Dovecot::kUser, "nope"},
       false,
       NetErrorKind::Auth},
      {"token without OAuth",
       model::Security::Tls,
       "",
       {model::CredentialKind::OAuthToken, Dovecot::kUser, "t"},
       false,
       NetErrorKind::Unsupported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectOptions options = server.options();
    options.allow_plaintext_auth = c.allow_plaintext;
    const uint16_t port =
        c.security == model::Security::Tls ? server.imaps_port() : server.imap_port();
    auto client = imap_connect("localhost", port, c.security, options);
    ASSERT_TRUE(client.has_value()) << format_net_error(client.error());
    EXPECT_EQ(client->connection.is_tls(), c.security != model::Security::None);
    auto login = imap_login(*client, c.credential, c.auth);
    if (c.error) {
      ASSERT_FALSE(login.has_value());
      EXPECT_EQ(login.error().kind, *c.error) << format_net_error(login.error());
    } else {
      ASSERT_TRUE(login.has_value()) << format_net_error(login.error());
      EXPECT_TRUE(offers(*client, "MOVE"));  // learned afresh after login
    }
    EXPECT_TRUE(imap_logout(*client).has_value());
  }
}

TEST(DovecotSync, TheDateWindowHoldsUntilSomethingIsKnown) {
  QM_REQUIRE_PEER(testing::kDovecot);
  Dovecot server;
  ASSERT_TRUE(server.started()) << server.log();
  Changer changer(server);
  changer.on_mailbox("CREATE", "Old");
  for (int n = 1; n <= 3; ++n) changer.append("Old", n, "", "01-Jan-2001 10:00:00 +0000");

  ImapAccountContext context;
  context.config.credential = {model::CredentialKind::Password, Dovecot::kUser, Dovecot::kPassword};
  context.config.host = "localhost";
  context.config.port = server.imaps_port();
  context.config.options = server.options();
  context.config.since = months_before(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count(),
                                       3);
  LocalFolder local;
  for (int pass = 0; pass < 2; ++pass) {
    auto r = sync_imap_folder_full(context, "Old", local.known(), local.state);
    ASSERT_TRUE(r.has_value()) << format_net_error(r.error());
    local.apply(*r);
    EXPECT_TRUE(r->new_messages.empty()) << "pass " << pass;
    EXPECT_NE(local.state.uidnext, 0u);
  }
  changer.append("Old", 4);  // arrives now, inside the window
  auto r = sync_imap_folder_full(context, "Old", local.known(), local.state);
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->new_messages.size(), 1u);
  EXPECT_EQ(r->new_messages[0].uid, 4u);
  imap_drop_session(context);
}

}  // namespace
}  // namespace qm::net::imap
