// Submission against aiosmtpd on loopback (net/peers/smtp_peer.py): STARTTLS, AUTH, SIZE,
// 8BITMIME, SMTPUTF8, per-recipient refusals, a refusal after the data, and the bytes the
// server received.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/json_value_reader.h"
#include "net/smtp/submit.h"
#include "net/testing/script_peer.h"

namespace qm::net::smtp {
namespace {

using testing::ScratchDir;
using testing::ScriptPeer;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class AiosmtpdTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    out_ = new ScratchDir();
    peer_ = new ScriptPeer("smtp_peer.py",
                           {"--out", out_->path(), "--user", "alice:alice-pw", "--size", "100000"});
  }
  static void TearDownTestSuite() {
    delete peer_;
    delete out_;
  }
  void SetUp() override {
    QM_REQUIRE_PEER(testing::kPython);
    ASSERT_TRUE(peer_->started()) << peer_->output();
  }

  SmtpConfig config(std::string password = "alice-pw") const {
    SmtpConfig c;
    c.credential = Credential{model::CredentialKind::Password, "alice", std::move(password)};
    c.host = "localhost";
    c.options = peer_->options();
    c.port = peer_->port;
    c.security = model::Security::StartTls;
    return c;
  }
  // The message the server stored last, and its envelope.
  static std::string delivered(int n) {
    return read_file(out_->path() + "/" + std::to_string(n) + ".eml");
  }
  // The MAIL FROM parameters the server received with message n.
  static base::JsonValue mail_options(int n) {
    auto env = base::read_json(read_file(out_->path() + "/" + std::to_string(n) + ".json"));
    if (!env || env->find("mail_options") == nullptr) return nullptr;
    return *env->find("mail_options");
  }
  static int stored() {
    int n = 0;
    while (std::ifstream(out_->path() + "/" + std::to_string(n + 1) + ".eml")) ++n;
    return n;
  }

  static inline ScratchDir* out_ = nullptr;
  static inline ScriptPeer* peer_ = nullptr;
};

TEST_F(AiosmtpdTest, DeliversTheBytesAndReportsRefusedRecipients) {
  auto session = smtp_connect(config());
  ASSERT_TRUE(session.has_value()) << format_net_error(session.error());
  EXPECT_TRUE(session->connection.is_tls());
  EXPECT_TRUE(session->authenticated);
  EXPECT_EQ(session->extensions.size_limit, 100000u);
  EXPECT_TRUE(session->extensions.eight_bit_mime && session->extensions.smtputf8);

  const std::string body =
      "From: alice@x.test\r\nTo: bob@x.test\r\nMessage-ID: <m1@x.test>\r\n"
      "Subject: dots\r\n\r\n.leading dot\r\n.\r\n..two\r\ncaf\xC3\xA9\r\nlast line\r\n";
  const std::string filed = "X-Quillmere-Submit-DSN: NOTIFY=FAILURE\r\n" + body;
  const int before = stored();
  auto sent = smtp_send_message(
      *session, "alice@x.test",
      std::vector<std::string>{"bob@x.test", "eve@reject.test", "tom@later.test"}, filed);
  ASSERT_TRUE(sent.has_value()) << sent.error().message;
  EXPECT_EQ(sent->accepted, std::vector<std::string>{"bob@x.test"});
  ASSERT_EQ(sent->rejected.size(), 2u);
  EXPECT_EQ(sent->rejected[0],
            (RejectedRecipient{"eve@reject.test", "no such user", "5.1.1", 550, true}));
  EXPECT_EQ(sent->rejected[1],
            (RejectedRecipient{"tom@later.test", "try again later", "4.3.0", 451, false}));
  EXPECT_EQ(partial_delivery_text(*sent), "sent to 1 of 3 recipients");

  ASSERT_EQ(stored(), before + 1);
  EXPECT_EQ(delivered(before + 1), body);
  const base::JsonArray expected_options = {"SIZE=" + std::to_string(body.size()), "BODY=8BITMIME"};
  EXPECT_EQ(mail_options(before + 1), base::JsonValue(expected_options));

  // The session goes on: an internationalised address, then a refusal after the data.
  auto utf8 =
      smtp_send_message(*session, "alice@x.test", std::vector<std::string>{"j\xC3\xB6rg@x.test"},
                        "Subject: hi\r\n\r\nhi\r\n");
  ASSERT_TRUE(utf8.has_value()) << utf8.error().message;
  const base::JsonArray utf8_options = {"SIZE=19", "SMTPUTF8"};
  EXPECT_EQ(mail_options(before + 2), base::JsonValue(utf8_options));

  auto refused =
      smtp_send_message(*session, "alice@x.test", std::vector<std::string>{"x@refuse.test"},
                        "Subject: no\r\n\r\nno\r\n");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message, "message refused: 554 message refused");
  EXPECT_TRUE(refused.error().permanent);
  EXPECT_EQ(stored(), before + 2);

  auto large = smtp_send_message(*session, "alice@x.test", std::vector<std::string>{"bob@x.test"},
                                 std::string(100001, 'x'));
  EXPECT_EQ(large.error().message, "message is 100003 bytes; the server accepts at most 100000");
  EXPECT_EQ(smtp_command(*session, "QUIT")->code, 221);
}

TEST_F(AiosmtpdTest, RefusedLogins) {
  EXPECT_EQ(smtp_connect(config("wrong")).error(),
            net_error(NetErrorKind::Auth, "535 Authentication credentials invalid"));
  SmtpConfig plain = config();
  plain.security = model::Security::None;
  EXPECT_EQ(smtp_connect(plain).error(),
            net_error(NetErrorKind::Plaintext, "SMTP AUTH to localhost without TLS"));
}

}  // namespace
}  // namespace qm::net::smtp
