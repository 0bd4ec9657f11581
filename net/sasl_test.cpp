#include "net/sasl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::net {
namespace {

using model::CredentialKind;
using namespace std::string_literals;

TEST(Sasl, ParsesConfiguredMechanisms) {
  const struct {
    std::string text;
    std::optional<SaslMechanism> mechanism;
  } cases[] = {
      {"  oauthbearer\t", SaslMechanism::OAuthBearer},
      {"PlAiN", SaslMechanism::Plain},
      {"login", SaslMechanism::Login},
      {"\r\nXOAUTH2 ", SaslMechanism::XOAuth2},
      {"", std::nullopt},
      {"XOAUTH", std::nullopt},
      {"PLAINX", std::nullopt},
      {"CRAM-MD5", std::nullopt},
      {"PL AIN", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_sasl_mechanism(c.text), c.mechanism) << c.text;
}

TEST(Sasl, PrefersByOwnOrderNotTheServers) {
  const struct {
    CredentialKind kind;
    std::vector<std::string> offered;
    std::optional<SaslMechanism> choice;
  } cases[] = {
      {CredentialKind::Password, {"login", "plain"}, SaslMechanism::Plain},
      {CredentialKind::Password, {"LOGIN"}, SaslMechanism::Login},
      {CredentialKind::Password, {"PLAINX"}, std::nullopt},
      {CredentialKind::Password, {"XOAUTH2"}, std::nullopt},
      {CredentialKind::Password, {}, std::nullopt},
      {CredentialKind::OAuthToken, {"OAUTHBEARER", "XOAUTH2"}, SaslMechanism::XOAuth2},
      {CredentialKind::OAuthToken, {"oauthbearer"}, SaslMechanism::OAuthBearer},
      {CredentialKind::OAuthToken, {"PLAIN", "LOGIN"}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(preferred_sasl_mechanism(c.kind, c.offered), c.choice)
        << (c.offered.empty() ? "" : c.offered[0]);
  }
}

TEST(Sasl, InitialResponses) {
  const Credential password{CredentialKind::Password, "alice", ""};
  const Credential token{CredentialKind::OAuthToken, "a=b,c", "tok"};
  const struct {
    SaslMechanism mechanism;
    Credential credential;
    std::optional<std::string> response;
  } cases[] = {
      {SaslMechanism::Plain, password, "\0alice\0"s},
      {SaslMechanism::Plain, {CredentialKind::Password, "bob", "pw"}, "\0bob\0pw"s},
      {SaslMechanism::Login, password, std::nullopt},
      {SaslMechanism::Plain, token, std::nullopt},
      {SaslMechanism::XOAuth2, password, std::nullopt},
      {SaslMechanism::OAuthBearer, password, std::nullopt},
      {SaslMechanism::XOAuth2, token,
       "user=a=b,c\x01"
       "auth=Bearer tok\x01\x01"s},
      {SaslMechanism::OAuthBearer, token,
       "n,a=a=3Db=2Cc,\x01host=imap.example.org\x01port=993\x01"
       "auth=Bearer tok\x01\x01"s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sasl_initial_response(c.mechanism, c.credential, "imap.example.org", 993), c.response)
        << sasl_wire_name(c.mechanism);
  }
  EXPECT_EQ(plain_response("alice", "").size(), 7u);
}

TEST(Sasl, EscapesEqualsBeforeCommas) {
  // "=2C" inserted for a comma must not have its "=" escaped again.
  EXPECT_EQ(oauthbearer_response(",=", "h", 1, "t").substr(0, 12), "n,a==2C=3D,\x01");
}

TEST(Sasl, ChallengeAnswers) {
  EXPECT_EQ(sasl_challenge_answer(SaslMechanism::Plain), "*");
  EXPECT_EQ(sasl_challenge_answer(SaslMechanism::Login), "*");
  EXPECT_EQ(sasl_challenge_answer(SaslMechanism::XOAuth2), "");
  EXPECT_EQ(sasl_challenge_answer(SaslMechanism::OAuthBearer), "AQ==");
  EXPECT_EQ(format_net_error(sasl_challenge_loop_error()),
            "protocol error: the server keeps sending SASL challenges");
}

}  // namespace
}  // namespace qm::net
