#include "net/pop3/client.h"

#include <gtest/gtest.h>

#include "base/base64.h"
#include "net/testing/fake_imap.h"

namespace qm::net::pop3 {
namespace {

using model::CredentialKind;
using model::Security;
using testing::FakeImapServer;
using testing::FakeScript;
using testing::on_line;
using testing::send;

const char* const kCapa = "+OK\r\nUSER\r\nUIDL\r\nSTLS\r\n.\r\n";

ServerConfig<Credential> config_for(const FakeImapServer& server, Security security,
                                    Credential credential = {CredentialKind::Password, "alice",
                                                             "pw"},
                                    bool allow_plaintext = true) {
  ServerConfig<Credential> config;
  config.credential = std::move(credential);
  config.host = "127.0.0.1";
  config.options = server.options();
  config.options.allow_plaintext_auth = allow_plaintext;
  config.port = server.port();
  config.security = security;
  return config;
}

// A server that greets, answers CAPA with `capa`, and then follows `rest`.
FakeScript greeting(const std::string& capa, FakeScript rest) {
  FakeScript script = {send("+OK ready\r\n"), on_line("CAPA", capa)};
  script.insert(script.end(), rest.begin(), rest.end());
  return script;
}

TEST(Pop3Client, LoginChoices) {
  const std::string plain = base::base64_encode(std::string("\0alice\0pw", 9));
  const struct {
    const char* name;
    std::string capa;
    std::string auth;
    FakeScript login;
    std::vector<std::string> sent;
  } cases[] = {
      {"automatic with SASL LOGIN only: USER and PASS",
       "+OK\r\nSASL LOGIN\r\n.\r\n",
       "",
       {on_line("USER alice", "+OK\r\n"), on_line("PASS pw", "+OK\r\n")},
       {"CAPA", "USER alice", "PASS pw", "CAPA"}},
      {"automatic with PLAIN offered",
       "+OK\r\nSASL LOGIN PLAIN\r\n.\r\n",
       "",
       {on_line("AUTH PLAIN " + plain, "+OK in\r\n")},
       {"CAPA", "AUTH PLAIN " + plain, "CAPA"}},
      {"PLAIN configured, none offered",
       "-ERR no CAPA\r\n",
       "plain",
       {on_line("AUTH PLAIN " + plain, "+OK in\r\n")},
       {"CAPA", "AUTH PLAIN " + plain, "CAPA"}},
      {"USER configured",
       "+OK\r\nSASL PLAIN\r\n.\r\n",
       "User",
       {on_line("USER alice", "+OK\r\n"), on_line("PASS pw", "+OK\r\n")},
       {"CAPA", "USER alice", "PASS pw", "CAPA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScript script = greeting(c.capa, c.login);
    script.push_back(on_line("CAPA", "+OK\r\nTOP\r\nUIDL\r\n.\r\n"));
    FakeImapServer server({script});
    auto session = pop3_connect(config_for(server, Security::None), c.auth);
    ASSERT_TRUE(session.has_value()) << format_net_error(session.error());
    EXPECT_EQ(session->capabilities, (std::vector<std::string>{"TOP", "UIDL"}));
    EXPECT_EQ(server.received(), c.sent);
  }
}

TEST(Pop3Client, RefusedSessions) {
  const struct {
    const char* name;
    FakeScript script;
    Security security;
    Credential credential;
    bool allow_plaintext;
    NetError error;
    std::vector<std::string> sent;
  } cases[] = {
      {"greeting",
       {send("-ERR go away\r\n")},
       Security::None,
       {CredentialKind::Password, "alice", "pw"},
       true,
       net_error(NetErrorKind::Refused, "POP3 greeting: go away"),
       {}},
      {"plain text",
       greeting(kCapa, {}),
       Security::None,
       {CredentialKind::Password, "alice", "pw"},
       false,
       net_error(NetErrorKind::Plaintext, "POP3 login to 127.0.0.1 without TLS"),
       {"CAPA"}},
      {"no STLS",
       greeting("+OK\r\nUSER\r\n.\r\n", {}),
       Security::StartTls,
       {CredentialKind::Password, "alice", "pw"},
       false,
       net_error(NetErrorKind::Unsupported, "STLS"),
       {"CAPA"}},
      {"STLS refused though CAPA failed",
       greeting("-ERR\r\n", {on_line("STLS", "-ERR not here\r\n")}),
       Security::StartTls,
       {CredentialKind::Password, "alice", "pw"},
       false,
       net_error(NetErrorKind::Refused, "not here"),
       {"CAPA", "STLS"}},
      {"line feed in the password",
       greeting(kCapa, {on_line("USER", "+OK\r\n")}),
       Security::None,
       {CredentialKind::Password, "alice", "p\nw"},
       true,
       net_error(NetErrorKind::InvalidInput, "POP3 command with a line break"),
       {"CAPA", "USER alice"}},
      {"mailbox in use",
       greeting(kCapa, {on_line("USER", "+OK\r\n"), on_line("PASS", "-ERR [in-use] locked\r\n")}),
       Security::None,
       {CredentialKind::Password, "alice", "pw"},
       true,
       net_error(NetErrorKind::Refused, "locked"),
       {"CAPA", "USER alice", "PASS pw"}},
      {"token without OAuth mechanisms",
       greeting("+OK\r\nSASL PLAIN\r\n.\r\n", {}),
       Security::None,
       {CredentialKind::OAuthToken, "alice", "tok"},
       true,
       net_error(NetErrorKind::Unsupported,
                 "the server offers no OAuth 2.0 login (XOAUTH2/OAUTHBEARER)"),
       {"CAPA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeImapServer server({c.script});
    EXPECT_EQ(
        pop3_connect(config_for(server, c.security, c.credential, c.allow_plaintext), "").error(),
        c.error);
    EXPECT_EQ(server.received(), c.sent);
  }
}

TEST(Pop3Client, EndlessChallenges) {
  FakeScript script =
      greeting("+OK\r\nSASL XOAUTH2\r\n.\r\n", {on_line("AUTH XOAUTH2 ", "+ eyJ9\r\n")});
  for (int i = 0; i < 4; ++i) script.push_back(on_line("", "+ eyJ9\r\n"));
  FakeImapServer server({script});
  EXPECT_EQ(
      pop3_connect(config_for(server, Security::None, {CredentialKind::OAuthToken, "alice", "tok"}),
                   "")
          .error(),
      sasl_challenge_loop_error());
  EXPECT_EQ(server.received().size(), 6u);
}

// A logged-in session on a scripted server that goes on with `rest`.
struct Scripted {
  explicit Scripted(FakeScript rest, Duration io_timeout = Duration{5, 0})
      : server([&] {
          FakeScript script =
              greeting(kCapa, {on_line("USER", "+OK\r\n"), on_line("PASS", "+OK\r\n"),
                               on_line("CAPA", "-ERR\r\n")});
          script.insert(script.end(), rest.begin(), rest.end());
          return std::vector<FakeScript>{script};
        }()) {
    ServerConfig<Credential> config = config_for(server, Security::None);
    config.options.io_timeout = io_timeout;
    auto s = pop3_connect(config, "");
    EXPECT_TRUE(s.has_value());
    if (s) session.emplace(std::move(*s));
  }
  std::vector<std::string> sent() const {
    auto all = server.received();
    all.erase(all.begin(), all.begin() + 4);
    return all;
  }
  FakeImapServer server;
  std::optional<Pop3Session> session;
};

TEST(Pop3Client, Transactions) {
  Scripted s({on_line("UIDL", "+OK\r\n1 a\r\n2 b\r\n3 a\r\n0 z\r\n.\r\n"),
              on_line("LIST", "+OK 2\r\n1 120\r\n2 80\r\n.\r\n"),
              on_line("RETR 2", "+OK\r\nA: 1\r\n\r\n..\r\n.x\r\n\r\n.\r\n"),
              on_line("TOP 1 0", "+OK\r\nA: 1\r\n\r\n.\r\n"),
              on_line("DELE 9", "-ERR no such message\r\n"), on_line("DELE 1", "+OK\r\n"),
              on_line("QUIT", "+OK bye\r\n")});
  ASSERT_TRUE(s.session);
  EXPECT_EQ(pop3_uidl(*s.session), (std::vector<Pop3UidlEntry>{{1, "a"}, {2, "b"}}));
  EXPECT_EQ(pop3_list(*s.session), (std::vector<Pop3ListEntry>{{1, 120}, {2, 80}}));
  EXPECT_EQ(pop3_retr(*s.session, 2), "A: 1\r\n\r\n.\r\nx\r\n\r\n");
  EXPECT_EQ(pop3_top(*s.session, 1, 0), "A: 1\r\n\r\n");
  EXPECT_EQ(pop3_dele(*s.session, 9).error(), net_error(NetErrorKind::Refused, "no such message"));
  EXPECT_TRUE(pop3_dele(*s.session, 1));
  EXPECT_TRUE(pop3_quit(std::move(*s.session)));
  EXPECT_TRUE(s.server.mismatches().empty()) << s.server.mismatches().front();
}

TEST(Pop3Client, ASessionThatLostStepRefusesEverythingAfter) {
  // The answer stops half-way: the rest could arrive any moment and be read as the answer
  // to the next command, so nothing more may be sent.
  Scripted s({on_line("RETR 1", "+OK\r\nA: 1\r\n"), testing::pause_ms(800)},
             Duration::from_millis(300));
  ASSERT_TRUE(s.session);
  EXPECT_EQ(pop3_retr(*s.session, 1).error().kind, NetErrorKind::Timeout);
  EXPECT_TRUE(s.session->failed);
  EXPECT_EQ(pop3_uidl(*s.session).error(), closed_error());
  EXPECT_EQ(pop3_dele(*s.session, 1).error(), closed_error());
  EXPECT_EQ(pop3_quit(std::move(*s.session)).error(), closed_error());
  EXPECT_EQ(s.sent(), std::vector<std::string>{"RETR 1"});
}

}  // namespace
}  // namespace qm::net::pop3
