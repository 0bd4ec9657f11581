#include "net/imap/session.h"

#include <fmt/core.h>

#include "base/base64.h"
#include "base/unicode.h"

namespace qm::net::imap {
namespace {

std::expected<void, NetError> refuse_plaintext(const ImapClient& client) {
  const Connection& c = client.connection;
  if (c.is_tls() || c.allow_plaintext_auth()) return {};
  return std::unexpected(
      net_error(NetErrorKind::Plaintext, fmt::format("IMAP login to {} without TLS", c.host)));
}

NetError as_auth_error(NetError error) {
  if (error.kind == NetErrorKind::Refused || error.kind == NetErrorKind::Rejected)
    error.kind = NetErrorKind::Auth;
  return error;
}

std::vector<std::string> offered_mechanisms(const ImapClient& client) {
  std::vector<std::string> names;
  for (const std::string& word : client.capabilities) {
    const size_t eq = word.find('=');
    if (eq != std::string::npos && base::equals_ignore_ascii_case(word.substr(0, eq), "AUTH"))
      names.push_back(word.substr(eq + 1));
  }
  return names;
}

bool carries_capabilities(const CommandOutcome& outcome) {
  if (outcome.code && std::holds_alternative<code::Capability>(*outcome.code)) return true;
  for (const UntaggedData& data : outcome.untagged) {
    if (std::holds_alternative<untagged::Capability>(data)) return true;
    if (const auto* status = std::get_if<untagged::Status>(&data);
        status && status->code && std::holds_alternative<code::Capability>(*status->code)) {
      return true;
    }
  }
  return false;
}

// The rest of an AUTHENTICATE exchange once the initial response is out.
std::expected<void, NetError> finish_authenticate(ImapClient& client, SaslMechanism mechanism,
                                                  const std::string& tag, CommandOutcome outcome) {
  int challenges = 0;
  for (;;) {
    auto response = read_for_command(client, outcome);
    if (!response) return std::unexpected(std::move(response.error()));
    if (std::holds_alternative<ContinueRequest>(*response)) {
      if (++challenges > kMaxSaslChallengeAnswers) {
        client.broken = true;
        return std::unexpected(sasl_challenge_loop_error());
      }
      const std::string answer = std::string(sasl_challenge_answer(mechanism)) + "\r\n";
      if (auto sent = send_protocol_bytes(client, answer); !sent)
        return std::unexpected(std::move(sent.error()));
      continue;
    }
    auto& tagged = std::get<TaggedResponse>(*response);
    if (tagged.tag != tag) continue;
    if (auto done = complete_command(client, tagged, outcome); !done)
      return std::unexpected(as_auth_error(std::move(done.error())));
    return refresh_capabilities_after_login(client, outcome);
  }
}

}  // namespace

std::expected<ImapClient, NetError> imap_connect(std::string_view host, uint16_t port,
                                                 model::Security security,
                                                 const ConnectOptions& options) {
  auto connection = open_connection(host, port, security == model::Security::Tls, options);
  if (!connection) return std::unexpected(std::move(connection.error()));
  ImapClient client;
  client.connection = std::move(*connection);
  client.port = port;

  auto greeting = read_imap_response(client);
  if (!greeting) return std::unexpected(std::move(greeting.error()));
  const auto* u = std::get_if<UntaggedResponse>(&*greeting);
  const auto* status = u ? std::get_if<untagged::Status>(&u->data) : nullptr;
  if (status == nullptr) {
    return std::unexpected(
        imap_protocol_error(fmt::format("unexpected greeting: {}", debug_string(*greeting))));
  }
  if (status->status == ResponseStatus::PreAuth) {
    client.authenticated = true;
  } else if (status->status != ResponseStatus::Ok) {
    return std::unexpected(
        net_error(NetErrorKind::Refused, fmt::format("server greeting: {}", status->text)));
  }
  if (status->code) {
    if (const auto* caps = std::get_if<code::Capability>(&*status->code))
      client.capabilities = caps->words;
  }

  if (security == model::Security::StartTls) {
    if (client.authenticated) {
      return std::unexpected(net_error(
          NetErrorKind::Tls, "server pre-authenticated a plain connection; STARTTLS not possible"));
    }
    if (auto upgraded = imap_starttls(client); !upgraded)
      return std::unexpected(std::move(upgraded.error()));
  }
  if (client.capabilities.empty()) {
    if (auto caps = imap_capability(client); !caps) return std::unexpected(std::move(caps.error()));
  }
  return client;
}

std::expected<std::vector<std::string>, NetError> imap_capability(ImapClient& client) {
  auto outcome = write_imap_command(client, ImapCommand("CAPABILITY"));
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return client.capabilities;
}

std::expected<void, NetError> imap_starttls(ImapClient& client) {
  if (client.connection.is_tls()) return {};
  if (client.capabilities.empty()) {
    if (auto caps = imap_capability(client); !caps) return std::unexpected(std::move(caps.error()));
  }
  if (!offers(client, "STARTTLS"))
    return std::unexpected(net_error(NetErrorKind::Unsupported, "STARTTLS"));
  if (auto ok = write_imap_command(client, ImapCommand("STARTTLS")); !ok)
    return std::unexpected(std::move(ok.error()));
  if (auto upgraded = start_tls(client.connection); !upgraded) {
    client.broken = true;
    return upgraded;
  }
  client.capabilities.clear();
  client.enabled.clear();
  client.bye_text.reset();
  if (auto caps = imap_capability(client); !caps) return std::unexpected(std::move(caps.error()));
  return {};
}

std::expected<void, NetError> imap_login(ImapClient& client, const Credential& credential,
                                         std::string_view auth) {
  if (client.authenticated) return {};
  const std::optional<SaslMechanism> configured = parse_sasl_mechanism(auth);
  std::optional<SaslMechanism> mechanism;  // none: the LOGIN command
  if (credential.kind == model::CredentialKind::Password) {
    if (!configured) {
      const auto offered = offered_mechanisms(client);
      mechanism = preferred_sasl_mechanism(credential.kind, offered);
    } else {
      mechanism = configured;
    }
    if (mechanism != SaslMechanism::Plain) mechanism.reset();
  } else {
    if (configured) {
      mechanism = configured;
    } else {
      const auto offered = offered_mechanisms(client);
      mechanism = preferred_sasl_mechanism(credential.kind, offered);
    }
    if (mechanism != SaslMechanism::XOAuth2 && mechanism != SaslMechanism::OAuthBearer) {
      return std::unexpected(net_error(
          NetErrorKind::Unsupported, "the server offers no OAuth 2.0 login (XOAUTH2/OAUTHBEARER)"));
    }
  }
  if (!mechanism) return imap_login_command(client, credential.username, credential.secret);
  const std::string initial =
      sasl_initial_response(*mechanism, credential, client.connection.host, client.port)
          .value_or(std::string());
  return imap_authenticate(client, *mechanism, initial);
}

std::expected<void, NetError> imap_login_command(ImapClient& client, std::string_view user,
                                                 std::string_view password) {
  if (auto plain = refuse_plaintext(client); !plain) return plain;
  if (offers(client, "LOGINDISABLED")) {
    return std::unexpected(
        net_error(NetErrorKind::Unsupported, "LOGIN is disabled on this connection"));
  }
  const bool utf8 = utf8_quoting_enabled(client.enabled);
  ImapCommand command("LOGIN");
  push_string_argument(command, user, utf8);
  push_string_argument(command, password, utf8);
  auto outcome = write_imap_command(client, std::move(command));
  if (!outcome) return std::unexpected(as_auth_error(std::move(outcome.error())));
  return refresh_capabilities_after_login(client, *outcome);
}

std::expected<void, NetError> imap_authenticate(ImapClient& client, SaslMechanism mechanism,
                                                std::string_view initial_response) {
  if (auto plain = refuse_plaintext(client); !plain) return plain;
  if (client.broken) return std::unexpected(closed_error());
  const std::string tag = take_tag(client);
  const std::string_view name = sasl_wire_name(mechanism);
  const std::string encoded =
      initial_response.empty() ? std::string() : base::base64_encode(initial_response);
  CommandOutcome outcome;
  if (offers(client, "SASL-IR")) {
    const std::string line = fmt::format("{} AUTHENTICATE {} {}\r\n", tag, name,
                                         encoded.empty() ? std::string("=") : encoded);
    if (auto sent = send_protocol_bytes(client, line); !sent)
      return std::unexpected(std::move(sent.error()));
    return finish_authenticate(client, mechanism, tag, std::move(outcome));
  }
  if (auto sent = send_protocol_bytes(client, fmt::format("{} AUTHENTICATE {}\r\n", tag, name));
      !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  auto challenge = await_continuation(client, tag, outcome);
  if (!challenge) return std::unexpected(as_auth_error(std::move(challenge.error())));
  if (!*challenge) return refresh_capabilities_after_login(client, outcome);
  if (auto sent = send_protocol_bytes(client, encoded + "\r\n"); !sent)
    return std::unexpected(std::move(sent.error()));
  return finish_authenticate(client, mechanism, tag, std::move(outcome));
}

std::expected<void, NetError> refresh_capabilities_after_login(ImapClient& client,
                                                               const CommandOutcome& outcome) {
  client.authenticated = true;
  if (carries_capabilities(outcome)) return {};
  if (auto caps = imap_capability(client); !caps) return std::unexpected(std::move(caps.error()));
  return {};
}

std::expected<std::vector<std::string>, NetError> imap_enable(
    ImapClient& client, const std::vector<std::string>& words) {
  if (client.capabilities.empty() || !offers(client, "ENABLE")) return std::vector<std::string>{};
  ImapCommand command("ENABLE");
  for (const std::string& word : words) command.pending += " " + word;
  auto outcome = write_imap_command(client, std::move(command));
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  std::vector<std::string> enabled;
  for (const UntaggedData& data : outcome->untagged) {
    if (const auto* e = std::get_if<untagged::Enabled>(&data))
      enabled.insert(enabled.end(), e->words.begin(), e->words.end());
  }
  return enabled;
}

std::expected<void, NetError> imap_logout(ImapClient& client) {
  if (!client.broken) {
    auto outcome = write_imap_command(client, ImapCommand("LOGOUT"));
    if (!outcome && outcome.error().kind != NetErrorKind::Closed &&
        outcome.error().kind != NetErrorKind::Refused) {
      client.broken = true;
      close_connection(client.connection);
      return std::unexpected(std::move(outcome.error()));
    }
  }
  client.broken = true;
  close_connection(client.connection);
  return {};
}

}  // namespace qm::net::imap
