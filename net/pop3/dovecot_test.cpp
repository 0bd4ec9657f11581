// The POP3 client against Dovecot on loopback: CAPA, STLS, login, UIDL, LIST, TOP, RETR,
// DELE and QUIT, and a second session refused while the first holds the mailbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "net/pop3/client.h"
#include "net/testing/dovecot.h"

namespace qm::net::pop3 {
namespace {

using testing::Dovecot;

const std::string kFirst =
    "From: a@x.test\r\nSubject: one\r\n\r\n.starts with a dot\r\n.\r\nend\r\n";
const std::string kSecond = "From: b@x.test\r\nSubject: two\r\n\r\nsecond body\r\n";

class Pop3DovecotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_PEER(testing::kDovecot);
    QM_REQUIRE_PEER("/usr/lib/dovecot/pop3");
    testing::DovecotOptions options;
    options.pop3 = true;
    server_.emplace(options);
    ASSERT_TRUE(server_->started()) << server_->log();
    namespace fs = std::filesystem;
    for (const char* sub : {"cur", "new", "tmp"})
      fs::create_directories(server_->maildir() + "/" + sub);
    std::ofstream(server_->maildir() + "/cur/1000.M1.test:2,", std::ios::binary) << kFirst;
    std::ofstream(server_->maildir() + "/cur/1001.M2.test:2,", std::ios::binary) << kSecond;
    server_->adopt_mail();
  }

  ServerConfig<Credential> config(std::string password = Dovecot::kPassword) const {
    ServerConfig<Credential> c;
    c.credential = Credential{model::CredentialKind::Password, Dovecot::kUser, std::move(password)};
    c.host = "127.0.0.1";
    c.options = server_->options();
    c.port = server_->pop3_port();
    c.security = model::Security::StartTls;
    return c;
  }

  std::optional<Dovecot> server_;
};

TEST_F(Pop3DovecotTest, ListsRetrievesAndDeletes) {
  auto session = pop3_connect(config(), "");
  ASSERT_TRUE(session.has_value()) << format_net_error(session.error()) << server_->log();
  EXPECT_TRUE(session->connection.is_tls());
  const auto& caps = session->capabilities;
  EXPECT_NE(std::find(caps.begin(), caps.end(), "TOP"), caps.end());
  EXPECT_NE(std::find(caps.begin(), caps.end(), "UIDL"), caps.end());

  auto uidl = pop3_uidl(*session);
  ASSERT_TRUE(uidl.has_value());
  ASSERT_EQ(uidl->size(), 2u);
  EXPECT_EQ((*uidl)[0].number, 1u);
  EXPECT_NE((*uidl)[0].uid, (*uidl)[1].uid);
  auto list = pop3_list(*session);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);

  std::vector<std::string> bodies;
  for (uint32_t n : {1u, 2u}) {
    auto message = pop3_retr(*session, n);
    ASSERT_TRUE(message.has_value()) << format_net_error(message.error());
    EXPECT_EQ((*list)[n - 1].size, message->size());
    bodies.push_back(*message);
  }
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, (std::vector<std::string>{kFirst, kSecond}));
  auto top = pop3_top(*session, 1, 0);
  ASSERT_TRUE(top.has_value());
  EXPECT_TRUE(top->ends_with("\r\n\r\n")) << *top;
  EXPECT_TRUE(top->starts_with("From: ")) << *top;

  EXPECT_EQ(pop3_retr(*session, 9).error().kind, NetErrorKind::Refused);
  ASSERT_TRUE(pop3_dele(*session, 1));
  ASSERT_TRUE(pop3_quit(std::move(*session)));

  auto after = pop3_connect(config(), "");
  ASSERT_TRUE(after.has_value()) << format_net_error(after.error());
  auto left = pop3_uidl(*after);
  ASSERT_TRUE(left.has_value());
  ASSERT_EQ(left->size(), 1u);
  EXPECT_EQ((*left)[0].uid, (*uidl)[1].uid);
  EXPECT_TRUE(pop3_quit(std::move(*after)));
}

// Dovecot waits ten seconds for the session lock before it refuses.
TEST_F(Pop3DovecotTest, ASecondSessionIsRefusedWhileTheFirstHoldsTheMailbox) {
  auto first = pop3_connect(config(), "");
  ASSERT_TRUE(first.has_value()) << format_net_error(first.error());
  auto second = pop3_connect(config(), "");
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error(),
            net_error(NetErrorKind::Refused, "Mailbox is locked by another POP3 session."));
  EXPECT_TRUE(pop3_quit(std::move(*first)));
}

TEST_F(Pop3DovecotTest, RefusedLogins) {
  EXPECT_EQ(pop3_connect(config("wrong"), "").error().kind, NetErrorKind::Auth);
  ServerConfig<Credential> plain = config();
  plain.security = model::Security::None;
  EXPECT_EQ(pop3_connect(plain, "").error(),
            net_error(NetErrorKind::Plaintext, "POP3 login to 127.0.0.1 without TLS"));
  plain.options.allow_plaintext_auth = true;
  auto session = pop3_connect(plain, "user");
  ASSERT_TRUE(session.has_value()) << format_net_error(session.error());
  EXPECT_TRUE(pop3_quit(std::move(*session)));
}

}  // namespace
}  // namespace qm::net::pop3
