#include "net/smtp/session.h"

#include <gtest/gtest.h>

#include "base/base64.h"
#include "net/testing/fake_imap.h"

namespace qm::net::smtp {
namespace {

using model::CredentialKind;
using model::Security;
using testing::FakeImapServer;
using testing::on_line;
using testing::send;
using testing::start_tls;

std::expected<SmtpReply, NetError> read_reply(std::vector<std::string> lines) {
  SmtpReplyReader reader;
  for (const std::string& line : lines) {
    if (auto added = add_reply_line(reader, line); !added) return std::unexpected(added.error());
    if (reader.done) break;
  }
  return reader.reply;
}

TEST(SmtpReply, Lines) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::expected<SmtpReply, NetError> reply;
  } cases[] = {
      {"bare code", {"250"}, SmtpReply{250, {""}, std::nullopt}},
      {"code and blank", {"250 "}, SmtpReply{250, {""}, std::nullopt}},
      {"continued", {"250-a", "250 b"}, SmtpReply{250, {"a", "b"}, std::nullopt}},
      {"enhanced", {"550 5.1.1 No such user"}, SmtpReply{550, {"No such user"}, "5.1.1"}},
      {"enhanced of another class",
       {"550 4.1.1 No such user"},
       SmtpReply{550, {"4.1.1 No such user"}, std::nullopt}},
      {"enhanced alone", {"250 2.0.0"}, SmtpReply{250, {""}, "2.0.0"}},
      {"multi-byte separator", {"250\xC3\xA9ok"}, SmtpReply{250, {"ok"}, std::nullopt}},
      {"two parts only", {"250 2.0 OK"}, SmtpReply{250, {"2.0 OK"}, std::nullopt}},
      {"changed code",
       {"250-first", "251 second"},
       std::unexpected(
           net_error(NetErrorKind::Protocol, "reply code changed mid-reply: 250 then 251"))},
      {"code too low",
       {"199 text"},
       std::unexpected(net_error(NetErrorKind::Protocol, "bad reply code in `199 text`"))},
      {"code too high",
       {"600 text"},
       std::unexpected(net_error(NetErrorKind::Protocol, "bad reply code in `600 text`"))},
      {"plus sign",
       {"+25 text"},
       std::unexpected(net_error(NetErrorKind::Protocol, "bad reply code in `+25 text`"))},
      {"short",
       {"25"},
       std::unexpected(net_error(NetErrorKind::Protocol, "short reply line `25`"))},
      {"cut character",
       {"25\xC3\xA9"},
       std::unexpected(net_error(NetErrorKind::Protocol, "short reply line `25\xC3\xA9`"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_reply(c.lines), c.reply);
  }
  std::vector<std::string> many(999, "250-x");
  many.push_back("250 x");
  EXPECT_EQ(read_reply(many)->lines.size(), 1000u);
  many.back() = "250-x";
  many.push_back("250 x");
  EXPECT_EQ(read_reply(many),
            std::unexpected(net_error(NetErrorKind::TooLarge, "reply has too many lines")));
  EXPECT_EQ(smtp_reply_text(SmtpReply{550, {"mailbox", "unavailable"}, "5.1.1"}),
            "550 mailbox unavailable");
}

TEST(SmtpReply, EhloExtensions) {
  const SmtpExtensions ext = parse_ehlo_extensions(
      SmtpReply{250, {"mx hello", "SIZE", "auth plain login", "AUTH=LOGIN", "8BITMIME"}, {}});
  EXPECT_EQ(ext.size_limit, 0u);
  EXPECT_EQ(ext.auth_mechanisms, (std::vector<std::string>{"LOGIN", "PLAIN"}));
  EXPECT_TRUE(ext.eight_bit_mime);
  EXPECT_FALSE(ext.pipelining || ext.starttls || ext.dsn || ext.smtputf8 ||
               ext.enhanced_status_codes);
  EXPECT_EQ(ext.lines.size(), 4u);

  const struct {
    const char* line;
    uint64_t limit;
  } sizes[] = {{"SIZE 1000", 1000},
               {"SIZE -1", 0},
               {"SIZE abc", 0},
               {"SIZE +100", 100},
               {"SIZE 99999999999999999999", 0}};
  for (const auto& s : sizes) {
    EXPECT_EQ(parse_ehlo_extensions(SmtpReply{250, {"hi", s.line}, {}}).size_limit, s.limit)
        << s.line;
  }
  const SmtpExtensions all = parse_ehlo_extensions(SmtpReply{
      250,
      {"hi", "dsn", "SMTPUTF8", "STARTTLS", "pipelining", "ENHANCEDSTATUSCODES", "CHUNKING"},
      {}});
  EXPECT_TRUE(all.dsn && all.smtputf8 && all.starttls && all.pipelining &&
              all.enhanced_status_codes);
  EXPECT_FALSE(all.size_limit.has_value());
}

SmtpConfig config_for(const FakeImapServer& server, Security security,
                      std::optional<Credential> credential = std::nullopt, std::string auth = {}) {
  SmtpConfig config;
  config.credential = std::move(credential);
  config.host = "127.0.0.1";
  config.auth = std::move(auth);
  config.options = server.options();
  config.port = server.port();
  config.security = security;
  return config;
}

Credential password() {
  return Credential{CredentialKind::Password, "alice", "pw"};
}

Credential token() {
  return Credential{CredentialKind::OAuthToken, "alice", "tok"};
}

TEST(SmtpSession, GreetingEhloAndHelo) {
  {
    FakeImapServer server(
        {{send("220-mx.test ESMTP\r\n220 ready\r\n"),
          on_line("EHLO [127.0.0.1]", "250-mx.test\r\n250-PIPELINING\r\n250 SIZE 10\r\n")}});
    auto session = smtp_connect(config_for(server, Security::None));
    ASSERT_TRUE(session.has_value()) << format_net_error(session.error());
    EXPECT_EQ(session->greeting, "mx.test ESMTP ready");
    EXPECT_TRUE(session->extensions.pipelining);
    EXPECT_EQ(session->extensions.size_limit, 10u);
  }
  {
    // EHLO refused: HELO empties the extensions, so no login mechanism is known.
    FakeImapServer server(
        {{send("220 old\r\n"), on_line("EHLO", "502 what\r\n"), on_line("HELO", "250 hi\r\n")}});
    SmtpConfig config = config_for(server, Security::None, password());
    config.options.allow_plaintext_auth = true;
    config.client_name = "me.test";
    auto session = smtp_connect(config);
    EXPECT_EQ(session.error(), net_error(NetErrorKind::Unsupported,
                                         "no usable login mechanism (server offers: none)"));
    EXPECT_EQ(server.received(), (std::vector<std::string>{"EHLO me.test", "HELO me.test"}));
  }
  const struct {
    const char* name;
    testing::FakeScript script;
    NetError error;
  } refusals[] = {
      {"greeting",
       {send("554 no service\r\n")},
       net_error(NetErrorKind::Refused, "server greeting: 554 no service")},
      {"HELO",
       {send("220 x\r\n"), on_line("EHLO", "500 no\r\n"), on_line("HELO", "550 go\r\n")},
       net_error(NetErrorKind::Refused, "HELO: 550 go")},
      {"bad greeting",
       {send("hello\r\n")},
       net_error(NetErrorKind::Protocol, "bad reply code in `hello`")},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    FakeImapServer server({r.script});
    EXPECT_EQ(smtp_connect(config_for(server, Security::None)).error(), r.error);
  }
}

TEST(SmtpSession, StartTlsAndLogin) {
  const std::string plain = base::base64_encode(std::string("\0alice\0pw", 9));
  FakeImapServer server({{send("220 x\r\n"), on_line("EHLO", "250-x\r\n250 STARTTLS\r\n"),
                          on_line("STARTTLS", "220 go ahead\r\n"), start_tls(),
                          on_line("EHLO", "250-x\r\n250 AUTH LOGIN PLAIN\r\n"),
                          on_line("AUTH PLAIN " + plain, "235 2.7.0 ok\r\n")}});
  auto session = smtp_connect(config_for(server, Security::StartTls, password()));
  ASSERT_TRUE(session.has_value()) << format_net_error(session.error());
  EXPECT_TRUE(session->connection.is_tls());
  EXPECT_TRUE(session->authenticated);
  EXPECT_EQ(session->extensions.auth_mechanisms, (std::vector<std::string>{"LOGIN", "PLAIN"}));
  EXPECT_TRUE(server.mismatches().empty()) << server.mismatches().front();
}

TEST(SmtpSession, LoginRefusals) {
  const std::string b64_user = base::base64_encode("alice");
  const std::string b64_pw = base::base64_encode("pw");
  const struct {
    const char* name;
    Security security;
    std::optional<Credential> credential;
    std::string auth;
    bool allow_plaintext;
    testing::FakeScript script;
    NetError error;
    std::vector<std::string> sent;
  } cases[] = {
      {"no STARTTLS offered",
       Security::StartTls,
       password(),
       "",
       false,
       {send("220 x\r\n"), on_line("EHLO", "250-x\r\n250 AUTH PLAIN\r\n")},
       net_error(NetErrorKind::Unsupported, "STARTTLS"),
       {"EHLO [127.0.0.1]"}},
      {"STARTTLS refused",
       Security::StartTls,
       password(),
       "",
       false,
       {send("220 x\r\n"), on_line("EHLO", "250-x\r\n250 STARTTLS\r\n"),
        on_line("STARTTLS", "454 not now\r\n")},
       net_error(NetErrorKind::Tls, "STARTTLS refused: 454 not now"),
       {"EHLO [127.0.0.1]", "STARTTLS"}},
      {"plain text refused before AUTH",
       Security::None,
       password(),
       "",
       false,
       {send("220 x\r\n"), on_line("EHLO", "250-x\r\n250 AUTH PLAIN\r\n")},
       net_error(NetErrorKind::Plaintext, "SMTP AUTH to 127.0.0.1 without TLS"),
       {"EHLO [127.0.0.1]"}},
      {"configured PLAIN with a token",
       Security::None,
       token(),
       "plain",
       true,
       {send("220 x\r\n"), on_line("EHLO", "250-x\r\n250 AUTH XOAUTH2 PLAIN\r\n")},
       net_error(NetErrorKind::Unsupported,
                 "no usable login mechanism (server offers: PLAIN XOAUTH2)"),
       {"EHLO [127.0.0.1]"}},
      {"LOGIN exchange refused",
       Security::None,
       password(),
       "LOGIN",
       true,
       {send("220 x\r\n"), on_line("EHLO", "250 x\r\n"),
        on_line("AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"), on_line(b64_user, "334 UGFzc3dvcmQ6\r\n"),
        on_line(b64_pw, "535 5.7.8 bad credentials\r\n")},
       net_error(NetErrorKind::Auth, "535 bad credentials"),
       {"EHLO [127.0.0.1]", "AUTH LOGIN", b64_user, b64_pw}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeImapServer server({c.script});
    SmtpConfig config = config_for(server, c.security, c.credential, c.auth);
    config.options.allow_plaintext_auth = c.allow_plaintext;
    EXPECT_EQ(smtp_connect(config).error(), c.error);
    EXPECT_EQ(server.received(), c.sent);
  }
}

TEST(SmtpSession, EndlessChallengesBreakTheSession) {
  testing::FakeScript script = {send("220 x\r\n"),
                                on_line("EHLO", "250-x\r\n250 AUTH OAUTHBEARER\r\n"),
                                on_line("AUTH OAUTHBEARER ", "334 eyJ9\r\n")};
  for (int i = 0; i < 4; ++i) script.push_back(on_line("AQ==", "334 eyJ9\r\n"));
  FakeImapServer server({script});
  SmtpConfig config = config_for(server, Security::None, token());
  config.options.allow_plaintext_auth = true;
  EXPECT_EQ(smtp_connect(config).error(), sasl_challenge_loop_error());
  EXPECT_EQ(server.received().size(), 6u);
  EXPECT_TRUE(server.mismatches().empty()) << server.mismatches().front();
}

TEST(SmtpSession, CommandsWithLineBreaksAreRefusedAndABrokenSessionSendsNothing) {
  FakeImapServer server(
      {{send("220 x\r\n"), on_line("EHLO", "250 x\r\n"), on_line("NOOP", "250 ok\r\n"),
        on_line("NOOP", "250-half\r\n"), testing::hang_up()}});
  auto session = smtp_connect(config_for(server, Security::None));
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(smtp_command(*session, "NOOP\nRSET").error(),
            net_error(NetErrorKind::InvalidInput, "CR or LF in an SMTP command"));
  EXPECT_EQ(smtp_command(*session, "NOOP")->code, 250);
  EXPECT_FALSE(smtp_command(*session, "NOOP").has_value());
  EXPECT_TRUE(session->broken);
  EXPECT_EQ(smtp_command(*session, "QUIT").error(), closed_error());
  EXPECT_EQ(server.received(), (std::vector<std::string>{"EHLO [127.0.0.1]", "NOOP", "NOOP"}));
}

}  // namespace
}  // namespace qm::net::smtp
