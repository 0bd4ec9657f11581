#include "net/imap/session.h"

#include <gtest/gtest.h>

#include "base/base64.h"
#include "net/testing/fake_imap.h"

namespace qm::net::imap {
namespace {

using namespace std::string_literals;
using model::CredentialKind;
using model::Security;
using testing::FakeImapServer;
using testing::FakeScript;
using testing::on;
using testing::on_line;
using testing::send;
using testing::start_tls;

std::expected<ImapClient, NetError> connect(const FakeImapServer& server, Security security,
                                            bool allow_plaintext = true) {
  ConnectOptions options = server.options();
  options.allow_plaintext_auth = allow_plaintext;
  return imap_connect("localhost", server.port(), security, options);
}

TEST(ImapSession, GreetingsAndFirstTags) {
  {
    FakeImapServer server(
        {{send("* OK [CAPABILITY IMAP4rev1] hi\r\n"), on("NOOP", "{tag} OK\r\n")}});
    auto client = connect(server, Security::None);
    ASSERT_TRUE(client.has_value());
    ASSERT_TRUE(write_imap_command(*client, ImapCommand("NOOP")).has_value());
    EXPECT_EQ(server.received(), std::vector<std::string>{"Q0001 NOOP"});
  }
  {
    FakeImapServer server(
        {{send("* OK hi\r\n"), on("CAPABILITY", "* CAPABILITY IMAP4rev1 IDLE\r\n{tag} OK\r\n")}});
    auto client = connect(server, Security::None);
    ASSERT_TRUE(client.has_value());
    EXPECT_EQ(client->capabilities, (std::vector<std::string>{"IMAP4rev1", "IDLE"}));
    EXPECT_EQ(server.received(), std::vector<std::string>{"Q0001 CAPABILITY"});
  }
}

TEST(ImapSession, RefusedGreetings) {
  const struct {
    std::string greeting;
    Security security;
    NetError error;
  } cases[] = {
      {"* BYE too busy\r\n", Security::None,
       net_error(NetErrorKind::Refused, "server greeting: too busy")},
      {"* NO go away\r\n", Security::None,
       net_error(NetErrorKind::Refused, "server greeting: go away")},
      {"a1 OK hello\r\n", Security::None,
       net_error(
           NetErrorKind::Protocol,
           "unexpected greeting: Tagged { tag: \"a1\", status: Ok, code: None, text: \"hello\" }")},
      {"* 3 EXISTS\r\n", Security::None,
       net_error(NetErrorKind::Protocol, "unexpected greeting: Untagged(Exists(3))")},
      {"* PREAUTH [CAPABILITY IMAP4rev1 STARTTLS] welcome\r\n", Security::StartTls,
       net_error(NetErrorKind::Tls,
                 "server pre-authenticated a plain connection; STARTTLS not possible")},
      {"* OK [CAPABILITY IMAP4rev1] hi\r\n", Security::StartTls,
       net_error(NetErrorKind::Unsupported, "STARTTLS")},
  };
  for (const auto& c : cases) {
    FakeImapServer server({{send(c.greeting)}});
    auto client = connect(server, c.security);
    ASSERT_FALSE(client.has_value()) << c.greeting;
    EXPECT_EQ(client.error(), c.error);
  }
}

TEST(ImapSession, PreAuthenticatedSessionsSendNoLogin) {
  FakeImapServer server({{send("* PREAUTH [CAPABILITY IMAP4rev1] welcome\r\n")}});
  auto client = connect(server, Security::None, false);
  ASSERT_TRUE(client.has_value());
  EXPECT_TRUE(client->authenticated);
  EXPECT_TRUE(imap_login(*client, {CredentialKind::Password, "u", "p"}, "").has_value());
  EXPECT_TRUE(server.received().empty());
}

TEST(ImapSession, StartTlsForgetsWhatWasLearnedBefore) {
  FakeImapServer server({{send("* OK [CAPABILITY IMAP4rev1 STARTTLS AUTH=LOGIN] hi\r\n"),
                          on("STARTTLS", "{tag} OK begin\r\n"), start_tls(),
                          on("CAPABILITY", "* CAPABILITY IMAP4rev1 AUTH=PLAIN\r\n{tag} OK\r\n")}});
  auto client = connect(server, Security::StartTls, false);
  ASSERT_TRUE(client.has_value()) << format_net_error(client.error());
  EXPECT_TRUE(client->connection.is_tls());
  EXPECT_EQ(client->capabilities, (std::vector<std::string>{"IMAP4rev1", "AUTH=PLAIN"}));

  // Bytes after the OK could have been injected before the handshake.
  FakeImapServer injecting({{send("* OK [CAPABILITY IMAP4rev1 STARTTLS] hi\r\n"),
                             on("STARTTLS", "{tag} OK begin\r\n* OK [CAPABILITY X] fake\r\n")}});
  auto refused = connect(injecting, Security::StartTls, false);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(),
            net_error(NetErrorKind::Protocol, "the server sent data before the TLS handshake"));
}

struct LoginCase {
  std::string name;
  std::string capabilities;
  Credential credential;
  std::string auth;
  FakeScript steps;  // after the greeting
};

TEST(ImapSession, LoginMethods) {
  const Credential password{CredentialKind::Password, "alice", "pw"};
  const Credential token{CredentialKind::OAuthToken, "alice", "tok"};
  const std::string plain = base::base64_encode("\0alice\0pw"s);
  const std::string xoauth2 = base::base64_encode(
      "user=alice\x01"
      "auth=Bearer tok\x01\x01"s);
  const std::string ok = "{tag} OK [CAPABILITY IMAP4rev1] in\r\n";
  const LoginCase cases[] = {
      {"PLAIN offered, with SASL-IR",
       "AUTH=PLAIN SASL-IR",
       password,
       "",
       {on("AUTHENTICATE PLAIN " + plain, ok)}},
      {"PLAIN offered, without SASL-IR",
       "AUTH=PLAIN",
       password,
       "",
       {on("AUTHENTICATE PLAIN", "+ \r\n"), on_line(plain, ok)}},
      {"only LOGIN offered", "AUTH=LOGIN", password, "", {on("LOGIN alice pw", ok)}},
      {"nothing offered", "", password, "", {on("LOGIN alice pw", ok)}},
      {"XOAUTH2 configured with a password",
       "AUTH=PLAIN",
       password,
       "xoauth2",
       {on("LOGIN alice pw", ok)}},
      {"PLAIN configured, not offered",
       "",
       password,
       " plain ",
       {on("AUTHENTICATE PLAIN", "+\r\n"), on_line(plain, ok)}},
      {"token, both OAuth mechanisms offered",
       "AUTH=OAUTHBEARER AUTH=XOAUTH2 SASL-IR",
       token,
       "",
       {on("AUTHENTICATE XOAUTH2 " + xoauth2, ok)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScript script = {send("* OK [CAPABILITY IMAP4rev1 " + c.capabilities + "] hi\r\n")};
    script.insert(script.end(), c.steps.begin(), c.steps.end());
    FakeImapServer server({script});
    auto client = connect(server, Security::None);
    ASSERT_TRUE(client.has_value());
    auto login = imap_login(*client, c.credential, c.auth);
    EXPECT_TRUE(login.has_value()) << format_net_error(login.error());
    EXPECT_TRUE(client->authenticated);
    EXPECT_EQ(server.mismatches(), std::vector<std::string>{});
  }
}

TEST(ImapSession, LoginRefusals) {
  const Credential password{CredentialKind::Password, "alice", "pw"};
  const Credential token{CredentialKind::OAuthToken, "alice", "tok"};
  const struct {
    std::string name;
    std::string capabilities;
    Credential credential;
    std::string auth;
    bool allow_plaintext;
    FakeScript steps;
    NetError error;
  } cases[] = {
      {"no OAuth mechanism",
       "AUTH=PLAIN",
       token,
       "",
       true,
       {},
       net_error(NetErrorKind::Unsupported,
                 "the server offers no OAuth 2.0 login (XOAUTH2/OAUTHBEARER)")},
      {"token with PLAIN configured",
       "AUTH=XOAUTH2",
       token,
       "PLAIN",
       true,
       {},
       net_error(NetErrorKind::Unsupported,
                 "the server offers no OAuth 2.0 login (XOAUTH2/OAUTHBEARER)")},
      {"LOGIN in the clear",
       "",
       password,
       "",
       false,
       {},
       net_error(NetErrorKind::Plaintext, "IMAP login to localhost without TLS")},
      {"AUTHENTICATE in the clear",
       "AUTH=PLAIN",
       password,
       "",
       false,
       {},
       net_error(NetErrorKind::Plaintext, "IMAP login to localhost without TLS")},
      {"LOGINDISABLED",
       "LOGINDISABLED",
       password,
       "",
       true,
       {},
       net_error(NetErrorKind::Unsupported, "LOGIN is disabled on this connection")},
      {"wrong password",
       "",
       password,
       "",
       true,
       {on("LOGIN", "{tag} NO [AUTHENTICATIONFAILED] nope\r\n")},
       net_error(NetErrorKind::Auth, "nope")},
      {"AUTHENTICATE refused",
       "AUTH=PLAIN SASL-IR",
       password,
       "",
       true,
       {on("AUTHENTICATE PLAIN", "{tag} BAD bad\r\n")},
       net_error(NetErrorKind::Auth, "bad")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScript script = {send("* OK [CAPABILITY IMAP4rev1 " + c.capabilities + "] hi\r\n")};
    script.insert(script.end(), c.steps.begin(), c.steps.end());
    FakeImapServer server({script});
    auto client = connect(server, Security::None, c.allow_plaintext);
    ASSERT_TRUE(client.has_value());
    auto login = imap_login(*client, c.credential, c.auth);
    ASSERT_FALSE(login.has_value());
    EXPECT_EQ(login.error(), c.error);
    EXPECT_FALSE(client->authenticated);
    EXPECT_EQ(server.received().size(), c.steps.size());
  }
}

TEST(ImapSession, PasswordsAreQuotedOrSentAsLiterals) {
  FakeImapServer server(
      {{send("* OK [CAPABILITY IMAP4rev1 LITERAL+] hi\r\n"),
        on("LOGIN alice \"p\\\"w\"", "{tag} NO no\r\n"), on("LOGIN alice {3+}", ""),
        on_line("a", ""), on_line("b", "{tag} OK [CAPABILITY IMAP4rev1] yes\r\n")}});
  auto client = connect(server, Security::None);
  ASSERT_TRUE(client.has_value());
  EXPECT_FALSE(imap_login_command(*client, "alice", "p\"w").has_value());
  EXPECT_TRUE(imap_login_command(*client, "alice", "a\nb").has_value());
  EXPECT_EQ(server.mismatches(), std::vector<std::string>{});
}

TEST(ImapSession, FurtherSaslChallenges) {
  const std::string challenges = "+ e30=\r\n";
  FakeImapServer answered(
      {{send("* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN SASL-IR] hi\r\n"),
        on("AUTHENTICATE PLAIN", challenges), on_line("*", challenges), on_line("*", challenges),
        on_line("*", challenges), on_line("*", "{tag} BAD cancelled\r\n")}});
  auto client = connect(answered, Security::None);
  ASSERT_TRUE(client.has_value());
  auto login = imap_login(*client, {CredentialKind::Password, "a", "b"}, "");
  ASSERT_FALSE(login.has_value());
  EXPECT_EQ(login.error(), net_error(NetErrorKind::Auth, "cancelled"));
  EXPECT_FALSE(client->broken);

  FakeImapServer endless(
      {{send("* OK [CAPABILITY IMAP4rev1 AUTH=XOAUTH2 SASL-IR] hi\r\n"),
        on("AUTHENTICATE XOAUTH2", challenges), on_line("", challenges), on_line("", challenges),
        on_line("", challenges), on_line("", challenges)}});
  auto looping = connect(endless, Security::None);
  ASSERT_TRUE(looping.has_value());
  login = imap_login(*looping, {CredentialKind::OAuthToken, "a", "t"}, "");
  ASSERT_FALSE(login.has_value());
  EXPECT_EQ(login.error(), sasl_challenge_loop_error());
  EXPECT_TRUE(looping->broken);
}

TEST(ImapSession, CapabilitiesAreReadAgainAfterLoginUnlessSent) {
  FakeImapServer server(
      {{send("* OK [CAPABILITY IMAP4rev1] hi\r\n"), on("LOGIN", "{tag} OK in\r\n"),
        on("CAPABILITY", "* CAPABILITY IMAP4rev1 MOVE\r\n{tag} OK\r\n")}});
  auto client = connect(server, Security::None);
  ASSERT_TRUE(client.has_value());
  ASSERT_TRUE(imap_login(*client, {CredentialKind::Password, "a", "b"}, "").has_value());
  EXPECT_TRUE(offers(*client, "MOVE"));
}

TEST(ImapSession, EnableAndUtf8Names) {
  FakeImapServer without({{send("* OK [CAPABILITY IMAP4rev1] hi\r\n")}});
  auto plain = connect(without, Security::None);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(imap_enable(*plain, {"UTF8=ACCEPT"}), std::vector<std::string>{});
  EXPECT_TRUE(without.received().empty());

  FakeImapServer server({{send("* OK [CAPABILITY IMAP4rev1 ENABLE UTF8=ACCEPT] hi\r\n"),
                          on("ENABLE UTF8=ACCEPT", "* ENABLED UTF8=ACCEPT\r\n{tag} OK\r\n"),
                          on("LOGIN \"J\xC3\xBCrgen\" pw", "{tag} OK [CAPABILITY X] in\r\n")}});
  auto client = connect(server, Security::None);
  ASSERT_TRUE(client.has_value());
  EXPECT_EQ(imap_enable(*client, {"UTF8=ACCEPT"}), std::vector<std::string>{"UTF8=ACCEPT"});
  EXPECT_TRUE(utf8_quoting_enabled(client->enabled));
  EXPECT_TRUE(imap_login_command(*client, "J\xC3\xBCrgen", "pw").has_value());
  EXPECT_EQ(server.mismatches(), std::vector<std::string>{});
}

TEST(ImapSession, Logout) {
  FakeImapServer closing({{send("* OK [CAPABILITY IMAP4rev1] hi\r\n"),
                           on("LOGOUT", "* BYE see you\r\n"), testing::hang_up()}});
  auto client = connect(closing, Security::None);
  ASSERT_TRUE(client.has_value());
  EXPECT_TRUE(imap_logout(*client).has_value());
  EXPECT_FALSE(client->connection.is_open());

  FakeImapServer server({{send("* OK [CAPABILITY IMAP4rev1] hi\r\n")}});
  auto broken = connect(server, Security::None);
  ASSERT_TRUE(broken.has_value());
  broken->broken = true;
  EXPECT_TRUE(imap_logout(*broken).has_value());
  EXPECT_FALSE(broken->connection.is_open());
  EXPECT_TRUE(server.received().empty());
}

TEST(ImapSession, ImplicitTls) {
  FakeImapServer server(
      {{send("* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] hi\r\n"), on("AUTHENTICATE PLAIN", "+\r\n"),
        on_line("", "{tag} OK [CAPABILITY IMAP4rev1] in\r\n")}},
      true);
  ConnectOptions options = server.options();
  auto client = imap_connect("localhost", server.port(), Security::Tls, options);
  ASSERT_TRUE(client.has_value()) << format_net_error(client.error());
  EXPECT_TRUE(client->connection.is_tls());
  ASSERT_TRUE(imap_login(*client, {CredentialKind::Password, "", ""}, "").has_value());
}

}  // namespace
}  // namespace qm::net::imap
