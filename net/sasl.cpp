#include "net/sasl.h"

#include <array>

#include "base/unicode.h"
#include "net/placeholders.h"

namespace qm::net {
namespace {

constexpr std::array<SaslMechanism, 2> kPasswordPreference = {SaslMechanism::Plain,
                                                              SaslMechanism::Login};
constexpr std::array<SaslMechanism, 2> kTokenPreference = {SaslMechanism::XOAuth2,
                                                           SaslMechanism::OAuthBearer};

}  // namespace

std::string_view sasl_wire_name(SaslMechanism mechanism) {
  switch (mechanism) {
    case SaslMechanism::Plain:
      return "PLAIN";
    case SaslMechanism::Login:
      return "LOGIN";
    case SaslMechanism::XOAuth2:
      return "XOAUTH2";
    case SaslMechanism::OAuthBearer:
      return "OAUTHBEARER";
  }
  return "PLAIN";
}

std::optional<SaslMechanism> parse_sasl_mechanism(std::string_view text) {
  const std::string name = base::ascii_upper(base::trim_white_space(text));
  for (SaslMechanism m : {SaslMechanism::Plain, SaslMechanism::Login, SaslMechanism::XOAuth2,
                          SaslMechanism::OAuthBearer}) {
    if (name == sasl_wire_name(m)) return m;
  }
  return std::nullopt;
}

std::optional<SaslMechanism> preferred_sasl_mechanism(model::CredentialKind kind,
                                                      std::span<const std::string> offered) {
  const auto& preference =
      kind == model::CredentialKind::Password ? kPasswordPreference : kTokenPreference;
  for (SaslMechanism m : preference) {
    for (const std::string& name : offered) {
      if (base::equals_ignore_ascii_case(name, sasl_wire_name(m))) return m;
    }
  }
  return std::nullopt;
}

std::string plain_response(std::string_view username, std::string_view password) {
  std::string out;
  out.reserve(username.size() + password.size() + 2);
  out += '\0';
  out += username;
  out += '\0';
  out += password;
  return out;
}

std::string oauthbearer_response(std::string_view username, std::string_view host, uint16_t port,
                                 std::string_view access_token) {
  std::string user(username);
  replace_placeholder(user, "=", "=3D");
  replace_placeholder(user, ",", "=2C");
  std::string out = "n,a=" + user + ",\x01host=";
  out += host;
  out += "\x01port=" + std::to_string(port) + "\x01" + "auth=Bearer ";
  out += access_token;
  out += "\x01\x01";
  return out;
}

std::optional<std::string> sasl_initial_response(SaslMechanism mechanism,
                                                 const Credential& credential,
                                                 std::string_view host, uint16_t port) {
  const bool password = credential.kind == model::CredentialKind::Password;
  switch (mechanism) {
    case SaslMechanism::Plain:
      if (!password) return std::nullopt;
      return plain_response(credential.username, credential.secret);
    case SaslMechanism::Login:
      return std::nullopt;
    case SaslMechanism::XOAuth2: {
      if (password) return std::nullopt;
      std::string out = "user=" + credential.username + "\x01" + "auth=Bearer ";
      out += credential.secret;
      out += "\x01\x01";
      return out;
    }
    case SaslMechanism::OAuthBearer:
      if (password) return std::nullopt;
      return oauthbearer_response(credential.username, host, port, credential.secret);
  }
  return std::nullopt;
}

std::string_view sasl_challenge_answer(SaslMechanism mechanism) {
  switch (mechanism) {
    case SaslMechanism::Plain:
    case SaslMechanism::Login:
      return "*";
    case SaslMechanism::XOAuth2:
      return "";
    case SaslMechanism::OAuthBearer:
      return "AQ==";
  }
  return "*";
}

NetError sasl_challenge_loop_error() {
  return net_error(NetErrorKind::Protocol, "the server keeps sending SASL challenges");
}

}  // namespace qm::net
