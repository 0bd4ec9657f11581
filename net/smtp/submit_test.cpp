#include "net/smtp/submit.h"

#include <gtest/gtest.h>

#include "net/smtp/message_data.h"
#include "net/testing/fake_imap.h"

namespace qm::net::smtp {
namespace {

using model::Security;
using testing::FakeImapServer;
using testing::FakeScript;
using testing::on_line;
using testing::send;

TEST(SmtpMessageData, DotStuffingAndSize) {
  const struct {
    std::string in;
    std::string payload;
    uint64_t size;
  } cases[] = {
      {"From: a\r\nTo: b\r\n\r\n.hidden\r\n.\r\n",
       "From: a\r\nTo: b\r\n\r\n..hidden\r\n..\r\n.\r\n", 30},
      {"A\nB", "A\r\nB\r\n.\r\n", 6},
      {"A\r\n", "A\r\n.\r\n", 3},
      {"", ".\r\n", 0},
      {"a\rb\r", "a\r\nb\r\n.\r\n", 6},
      {".", "..\r\n.\r\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(dot_stuff_message(c.in), c.payload);
    EXPECT_EQ(message_size_crlf(c.in), c.size);
  }
  EXPECT_EQ(header_section("A: 1\r\n\r\nbody"), "A: 1\r\n");
  EXPECT_EQ(header_section("A: 1\nB: 2"), "A: 1\nB: 2");
}

TEST(SmtpMessageData, RcptToLines) {
  const DsnRequest dsn{std::nullopt, true, true, false, true};
  EXPECT_EQ(rcpt_to_line("a+b@x", std::nullopt), "RCPT TO:<a+b@x>");
  EXPECT_EQ(rcpt_to_line("a+b@x", dsn),
            "RCPT TO:<a+b@x> NOTIFY=SUCCESS,FAILURE ORCPT=rfc822;a+2Bb@x");
  EXPECT_EQ(rcpt_to_line("\xC3\xA9@x", dsn), "RCPT TO:<\xC3\xA9@x> NOTIFY=SUCCESS,FAILURE");
}

// A session on a scripted server whose EHLO reply announces `extensions`; the script
// goes on with `rest`.
struct Scripted {
  explicit Scripted(const std::string& extensions, FakeScript rest,
                    Duration end_of_data = Duration{5, 0})
      : server([&] {
          FakeScript script = {send("220 x\r\n"),
                               on_line("EHLO", "250-x\r\n" + extensions + "250 HELP\r\n")};
          script.insert(script.end(), rest.begin(), rest.end());
          return std::vector<FakeScript>{script};
        }()) {
    SmtpConfig config;
    config.host = "127.0.0.1";
    config.options = server.options();
    config.port = server.port();
    config.security = Security::None;
    config.end_of_data_timeout = end_of_data;
    auto s = smtp_connect(config);
    EXPECT_TRUE(s.has_value());
    if (s) session.emplace(std::move(*s));
  }
  // What the client sent after EHLO.
  std::vector<std::string> sent() const {
    auto all = server.received();
    all.erase(all.begin());
    return all;
  }

  FakeImapServer server;
  std::optional<SmtpSession> session;
};

const std::vector<std::string> kThree = {"a@x", "b@reject.test", "c@x"};

TEST(SmtpSubmit, PipelinedWithOneRecipientRefused) {
  Scripted s(
      "250-PIPELINING\r\n250-ENHANCEDSTATUSCODES\r\n",
      {on_line("MAIL FROM:<me@x>"), on_line("RCPT TO:<a@x>"), on_line("RCPT TO:<b@reject.test>"),
       on_line("RCPT TO:<c@x>", "250 ok\r\n250 ok\r\n550 5.1.1 no such user\r\n250 ok\r\n"),
       on_line("DATA", "354 go\r\n"), on_line("Subject: s"), on_line(""), on_line("..dot"),
       on_line(".", "250 2.0.0 queued\r\n")});
  ASSERT_TRUE(s.session);
  auto sent = smtp_send_message(*s.session, "me@x", kThree, "Subject: s\n\n.dot");
  ASSERT_TRUE(sent.has_value()) << sent.error().message;
  EXPECT_EQ(sent->accepted, (std::vector<std::string>{"a@x", "c@x"}));
  ASSERT_EQ(sent->rejected.size(), 1u);
  EXPECT_EQ(sent->rejected[0],
            (RejectedRecipient{"b@reject.test", "no such user", "5.1.1", 550, true}));
  EXPECT_EQ(partial_delivery_text(*sent), "sent to 2 of 3 recipients");
  EXPECT_TRUE(s.server.mismatches().empty()) << s.server.mismatches().front();
  EXPECT_FALSE(s.session->broken);
}

TEST(SmtpSubmit, EnvelopeParameters) {
  const std::string message =
      "X-Quillmere-Submit-DSN: NOTIFY=SUCCESS,FAILURE; RET=HDRS\r\nMessage-ID: "
      "<m1@x>\r\n\r\nhi\r\n";
  const struct {
    const char* name;
    std::string extensions;
    std::string mail_from;
    std::string rcpt_to;
  } cases[] = {
      {"DSN without SIZE", "250-DSN\r\n", "MAIL FROM:<me@x> RET=HDRS ENVID=m1@x",
       "RCPT TO:<a+1@x> NOTIFY=SUCCESS,FAILURE ORCPT=rfc822;a+2B1@x"},
      {"SIZE before RET", "250-DSN\r\n250-SIZE\r\n", "MAIL FROM:<me@x> SIZE=26 RET=HDRS ENVID=m1@x",
       "RCPT TO:<a+1@x> NOTIFY=SUCCESS,FAILURE ORCPT=rfc822;a+2B1@x"},
      {"no DSN: the request is dropped", "250-SIZE 100\r\n", "MAIL FROM:<me@x> SIZE=26",
       "RCPT TO:<a+1@x>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted s(c.extensions, {on_line("MAIL", "250 ok\r\n"), on_line("RCPT", "250 ok\r\n"),
                              on_line("DATA", "354 go\r\n"), on_line("Message-ID"), on_line(""),
                              on_line("hi"), on_line(".", "250 ok\r\n")});
    ASSERT_TRUE(s.session);
    auto sent = smtp_send_message(*s.session, "me@x", std::vector<std::string>{"a+1@x"}, message);
    ASSERT_TRUE(sent.has_value()) << sent.error().message;
    EXPECT_EQ(partial_delivery_text(*sent), std::nullopt);
    const auto lines = s.sent();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.mail_from);
    EXPECT_EQ(lines[1], c.rcpt_to);
  }
}

TEST(SmtpSubmit, EightBitAndInternationalAddresses) {
  {
    Scripted s("250-8BITMIME\r\n", {on_line("MAIL", "250 ok\r\n"), on_line("RCPT", "250 ok\r\n"),
                                    on_line("DATA", "354 go\r\n"), on_line("A: 1"), on_line(""),
                                    on_line("caf"), on_line(".", "250 ok\r\n")});
    ASSERT_TRUE(s.session);
    ASSERT_TRUE(smtp_send_message(*s.session, "me@x", std::vector<std::string>{"a@x"},
                                  "A: 1\r\n\r\ncaf\xC3\xA9\r\n"));
    EXPECT_EQ(s.sent()[0], "MAIL FROM:<me@x> BODY=8BITMIME");
  }
  {
    Scripted s("250-SMTPUTF8\r\n", {on_line("MAIL", "250 ok\r\n"), on_line("RCPT", "250 ok\r\n"),
                                    on_line("DATA", "354 go\r\n"), on_line("A: 1"), on_line(""),
                                    on_line("caf"), on_line(".", "250 ok\r\n")});
    ASSERT_TRUE(s.session);
    ASSERT_TRUE(smtp_send_message(*s.session, "me@x", std::vector<std::string>{"a@x"},
                                  "A: 1\r\n\r\ncaf\xC3\xA9\r\n"));
    EXPECT_EQ(s.sent()[0], "MAIL FROM:<me@x>");
  }
}

TEST(SmtpSubmit, LocalRefusalsWriteNothing) {
  const std::string long_sender(513, 'a');
  const struct {
    const char* name;
    std::string extensions;
    std::string sender;
    std::vector<std::string> recipients;
    std::string message;
    std::string error;
  } cases[] = {
      {"no recipients", "", "me@x", {}, "x", "no recipients"},
      {"space in a recipient", "", "me@x", {"a b@x"}, "x", "invalid address `a b@x`"},
      {"long sender", "", long_sender, {"a@x"}, "x", "invalid address `" + long_sender + "`"},
      {"CR in the sender", "", "me\r@x", {"a@x"}, "x", "invalid address `me\\r@x`"},
      {"empty recipient", "", "", {"a@x", ""}, "x", "empty recipient address"},
      {"too large",
       "250-SIZE 1000\r\n",
       "me@x",
       {"a@x"},
       std::string(999, 'x'),
       "message is 1001 bytes; the server accepts at most 1000"},
      {"8-bit body",
       "",
       "me@x",
       {"a@x"},
       "A: 1\r\n\r\n\xC3\xA9",
       "the message contains 8-bit data and the server does not accept it (no 8BITMIME)"},
      {"UTF-8 address",
       "250-8BITMIME\r\n",
       "me@x",
       {"\xC3\xA9@x"},
       "x",
       "the server does not accept internationalised addresses (SMTPUTF8)"},
      {"UTF-8 header",
       "250-8BITMIME\r\n",
       "me@x",
       {"a@x"},
       "S: \xC3\xA9\r\n\r\nx",
       "the message has UTF-8 header fields and the server does not accept them (no SMTPUTF8)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted s(c.extensions, {});
    ASSERT_TRUE(s.session);
    auto sent = smtp_send_message(*s.session, c.sender, c.recipients, c.message);
    ASSERT_FALSE(sent.has_value());
    EXPECT_EQ(sent.error().message, c.error);
    EXPECT_TRUE(sent.error().permanent);
    EXPECT_TRUE(s.sent().empty());
  }
  Scripted s("250-SIZE 1000\r\n", {on_line("MAIL FROM:<me@x> SIZE=1000", "250 ok\r\n"),
                                   on_line("RCPT", "250 ok\r\n"), on_line("DATA", "354 go\r\n"),
                                   on_line(std::string(998, 'x')), on_line(".", "250 ok\r\n")});
  ASSERT_TRUE(s.session);
  EXPECT_TRUE(smtp_send_message(*s.session, "me@x", std::vector<std::string>{"a@x"},
                                std::string(998, 'x')));
}

TEST(SmtpSubmit, ServerRefusals) {
  const struct {
    const char* name;
    std::string extensions;
    std::vector<std::string> recipients;
    FakeScript script;
    std::string error;
    bool permanent;
    size_t rejected;
    std::vector<std::string> sent;
  } cases[] = {
      {"sender refused without pipelining",
       "",
       {"a@x", "b@x"},
       {on_line("MAIL", "553 5.1.8 bad sender\r\n"), on_line("RSET", "250 ok\r\n")},
       "sender refused: 553 bad sender",
       true,
       0,
       {"MAIL FROM:<me@x>", "RSET"}},
      {"every recipient refused, one temporarily",
       "",
       {"a@x", "b@x"},
       {on_line("MAIL", "250 ok\r\n"), on_line("RCPT", "450 busy\r\n"),
        on_line("RCPT", "550 no\r\n"), on_line("RSET", "250 ok\r\n")},
       "the server refused every recipient",
       false,
       2,
       {"MAIL FROM:<me@x>", "RCPT TO:<a@x>", "RCPT TO:<b@x>", "RSET"}},
      {"DATA refused",
       "",
       {"a@x"},
       {on_line("MAIL", "250 ok\r\n"), on_line("RCPT", "250 ok\r\n"),
        on_line("DATA", "554 no data\r\n"), on_line("RSET", "250 ok\r\n")},
       "DATA refused: 554 no data",
       true,
       0,
       {"MAIL FROM:<me@x>", "RCPT TO:<a@x>", "DATA", "RSET"}},
      {"message refused for good",
       "",
       {"a@x"},
       {on_line("MAIL", "250 ok\r\n"), on_line("RCPT", "250 ok\r\n"), on_line("DATA", "354 go\r\n"),
        on_line("x"), on_line(".", "554 5.6.0 spam\r\n")},
       "message refused: 554 spam",
       true,
       0,
       {"MAIL FROM:<me@x>", "RCPT TO:<a@x>", "DATA", "x", "."}},
      {"message refused for now",
       "",
       {"a@x"},
       {on_line("MAIL", "250 ok\r\n"), on_line("RCPT", "250 ok\r\n"), on_line("DATA", "354 go\r\n"),
        on_line("x"), on_line(".", "451 later\r\n")},
       "message refused: 451 later",
       false,
       0,
       {"MAIL FROM:<me@x>", "RCPT TO:<a@x>", "DATA", "x", "."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted s(c.extensions, c.script);
    ASSERT_TRUE(s.session);
    auto sent = smtp_send_message(*s.session, "me@x", c.recipients, "x");
    ASSERT_FALSE(sent.has_value());
    EXPECT_EQ(sent.error().message, c.error);
    EXPECT_EQ(sent.error().permanent, c.permanent);
    EXPECT_EQ(sent.error().rejected.size(), c.rejected);
    EXPECT_EQ(s.sent(), c.sent);
    EXPECT_FALSE(s.session->broken);
  }
}

TEST(SmtpSubmit, ATimeOutAwaitingTheDataReplyBreaksTheSession) {
  Scripted s("",
             {on_line("MAIL", "250 ok\r\n"), on_line("RCPT", "250 ok\r\n"),
              on_line("DATA", "354 go\r\n"), on_line("x"), on_line("."), testing::pause_ms(800)},
             Duration::from_millis(300));
  ASSERT_TRUE(s.session);
  auto sent = smtp_send_message(*s.session, "me@x", std::vector<std::string>{"a@x"}, "x");
  ASSERT_FALSE(sent.has_value());
  ASSERT_TRUE(sent.error().cause.has_value());
  EXPECT_EQ(sent.error().cause->kind, NetErrorKind::Timeout);
  EXPECT_FALSE(sent.error().permanent);
  EXPECT_TRUE(s.session->broken);
  auto again = smtp_send_message(*s.session, "me@x", std::vector<std::string>{"a@x"}, "x");
  EXPECT_EQ(again.error().message, "connection closed by the server");
}

}  // namespace
}  // namespace qm::net::smtp
