#include "net/smtp/session.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include <fmt/core.h>

#include "base/base64.h"
#include "base/unicode.h"
#include "net/imap/value.h"

namespace qm::net::smtp {
namespace {

// SIZE's argument: unsigned decimal with an optional "+"; 0 when absent or unreadable.
uint64_t size_argument(const std::vector<std::string>& words) {
  if (words.size() < 2) return 0;
  return imap::parse_plus_number(words[1]).value_or(0);
}

NetError reply_error(NetErrorKind kind, std::string_view what, const SmtpReply& reply) {
  return net_error(kind, fmt::format("{}: {}", what, smtp_reply_text(reply)));
}

bool mechanism_fits(SaslMechanism mechanism, model::CredentialKind kind) {
  const bool password = mechanism == SaslMechanism::Plain || mechanism == SaslMechanism::Login;
  return password == (kind == model::CredentialKind::Password);
}

std::expected<void, NetError> finish_login(SmtpSession& session, const SmtpReply& reply) {
  if (reply.code != 235)
    return std::unexpected(net_error(NetErrorKind::Auth, smtp_reply_text(reply)));
  session.authenticated = true;
  return {};
}

std::expected<void, NetError> login_exchange(SmtpSession& session, const Credential& credential) {
  auto reply = smtp_command(session, "AUTH LOGIN");
  if (!reply) return std::unexpected(std::move(reply.error()));
  for (const std::string* secret : {&credential.username, &credential.secret}) {
    if (reply->code != 334)
      return std::unexpected(net_error(NetErrorKind::Auth, smtp_reply_text(*reply)));
    reply = smtp_command(session, base::base64_encode(*secret));
    if (!reply) return std::unexpected(std::move(reply.error()));
  }
  return finish_login(session, *reply);
}

std::expected<void, NetError> sasl_exchange(SmtpSession& session, SaslMechanism mechanism,
                                            const Credential& credential) {
  const std::string initial =
      sasl_initial_response(mechanism, credential, session.host, session.port)
          .value_or(std::string());
  auto reply = smtp_command(
      session, fmt::format("AUTH {} {}", sasl_wire_name(mechanism),
                           initial.empty() ? std::string("=") : base::base64_encode(initial)));
  if (!reply) return std::unexpected(std::move(reply.error()));
  int answers = 0;
  while (reply->code == 334) {
    if (answers == kMaxSaslChallengeAnswers) {
      session.broken = true;
      return std::unexpected(sasl_challenge_loop_error());
    }
    ++answers;
    reply = smtp_command(session, sasl_challenge_answer(mechanism));
    if (!reply) return std::unexpected(std::move(reply.error()));
  }
  return finish_login(session, *reply);
}

}  // namespace

SmtpExtensions parse_ehlo_extensions(const SmtpReply& reply) {
  SmtpExtensions ext;
  for (size_t i = 1; i < reply.lines.size(); ++i) {
    const std::string& line = reply.lines[i];
    ext.lines.push_back(line);
    const auto words = imap::split_ascii_words(line);
    if (words.empty()) continue;
    const std::string keyword = base::ascii_upper(words[0]);
    auto add_mechanisms = [&](size_t from) {
      for (size_t w = from; w < words.size(); ++w)
        ext.auth_mechanisms.push_back(base::ascii_upper(words[w]));
    };
    if (keyword == "DSN") {
      ext.dsn = true;
    } else if (keyword == "SIZE") {
      ext.size_limit = size_argument(words);
    } else if (keyword == "AUTH") {
      add_mechanisms(1);
    } else if (keyword == "8BITMIME") {
      ext.eight_bit_mime = true;
    } else if (keyword == "SMTPUTF8") {
      ext.smtputf8 = true;
    } else if (keyword == "STARTTLS") {
      ext.starttls = true;
    } else if (keyword == "PIPELINING") {
      ext.pipelining = true;
    } else if (keyword == "ENHANCEDSTATUSCODES") {
      ext.enhanced_status_codes = true;
    } else if (keyword.starts_with("AUTH=")) {
      std::string_view first = keyword;
      while (first.starts_with("AUTH=")) first.remove_prefix(5);
      ext.auth_mechanisms.emplace_back(first);
      add_mechanisms(1);
    }
  }
  std::sort(ext.auth_mechanisms.begin(), ext.auth_mechanisms.end());
  ext.auth_mechanisms.erase(std::unique(ext.auth_mechanisms.begin(), ext.auth_mechanisms.end()),
                            ext.auth_mechanisms.end());
  return ext;
}

std::string ehlo_name(const SmtpSession& session) {
  if (!session.client_name.empty()) return session.client_name;
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(session.connection.socket.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return "localhost";
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&addr);
    if (::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) == nullptr) return "localhost";
    return fmt::format("[{}]", text);
  }
  if (addr.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&addr);
    if (::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text) == nullptr) return "localhost";
    return fmt::format("[IPv6:{}]", text);
  }
  return "localhost";
}

std::expected<SmtpReply, NetError> read_smtp_reply(SmtpSession& session) {
  SmtpReplyReader reader;
  while (!reader.done) {
    auto line = read_line_limited(session.connection, kMaxReplyLine);
    if (!line) {
      session.broken = true;
      return std::unexpected(std::move(line.error()));
    }
    if (auto added = add_reply_line(reader, *line); !added) {
      session.broken = true;
      return std::unexpected(std::move(added.error()));
    }
  }
  return std::move(reader.reply);
}

std::expected<SmtpReply, NetError> smtp_command(SmtpSession& session, std::string_view command) {
  if (session.broken) return std::unexpected(closed_error());
  if (command.find_first_of("\r\n") != std::string_view::npos)
    return std::unexpected(net_error(NetErrorKind::InvalidInput, "CR or LF in an SMTP command"));
  std::string line(command);
  line += "\r\n";
  if (auto sent = send_bytes(session.connection, line); !sent) {
    session.broken = true;
    return std::unexpected(std::move(sent.error()));
  }
  return read_smtp_reply(session);
}

std::expected<void, NetError> smtp_ehlo(SmtpSession& session) {
  const std::string name = ehlo_name(session);
  auto reply = smtp_command(session, "EHLO " + name);
  if (!reply) return std::unexpected(std::move(reply.error()));
  if (is_positive(*reply)) {
    session.extensions = parse_ehlo_extensions(*reply);
    return {};
  }
  auto helo = smtp_command(session, "HELO " + name);
  if (!helo) return std::unexpected(std::move(helo.error()));
  if (!is_positive(*helo))
    return std::unexpected(reply_error(NetErrorKind::Refused, "HELO", *helo));
  session.extensions = SmtpExtensions{};
  return {};
}

std::expected<void, NetError> smtp_starttls(SmtpSession& session) {
  if (session.connection.is_tls()) return {};
  if (!session.extensions.starttls)
    return std::unexpected(net_error(NetErrorKind::Unsupported, "STARTTLS"));
  auto reply = smtp_command(session, "STARTTLS");
  if (!reply) return std::unexpected(std::move(reply.error()));
  if (reply->code != 220)
    return std::unexpected(reply_error(NetErrorKind::Tls, "STARTTLS refused", *reply));
  if (auto upgraded = start_tls(session.connection); !upgraded) {
    session.broken = true;
    return upgraded;
  }
  return smtp_ehlo(session);
}

std::expected<void, NetError> smtp_auth(SmtpSession& session, const Credential& credential,
                                        std::string_view auth) {
  if (!session.connection.is_tls() && !session.options.allow_plaintext_auth) {
    return std::unexpected(net_error(NetErrorKind::Plaintext,
                                     fmt::format("SMTP AUTH to {} without TLS", session.host)));
  }
  std::optional<SaslMechanism> mechanism = parse_sasl_mechanism(auth);
  if (mechanism) {
    if (!mechanism_fits(*mechanism, credential.kind)) mechanism.reset();
  } else {
    mechanism = preferred_sasl_mechanism(credential.kind, session.extensions.auth_mechanisms);
  }
  if (!mechanism) {
    std::string offered;
    for (const std::string& name : session.extensions.auth_mechanisms) {
      if (!offered.empty()) offered += ' ';
      offered += name;
    }
    return std::unexpected(net_error(NetErrorKind::Unsupported,
                                     fmt::format("no usable login mechanism (server offers: {})",
                                                 offered.empty() ? std::string("none") : offered)));
  }
  if (*mechanism == SaslMechanism::Login) return login_exchange(session, credential);
  return sasl_exchange(session, *mechanism, credential);
}

std::expected<SmtpSession, NetError> smtp_connect(const SmtpConfig& config) {
  auto connection = open_connection(config.host, config.port,
                                    config.security == model::Security::Tls, config.options);
  if (!connection) return std::unexpected(std::move(connection.error()));
  SmtpSession session;
  session.connection = std::move(*connection);
  session.credential = config.credential;
  session.host = config.host;
  session.auth = config.auth;
  session.client_name = config.client_name;
  session.options = config.options;
  session.end_of_data_timeout = config.end_of_data_timeout;
  session.port = config.port;
  session.security = config.security;

  auto greeting = read_smtp_reply(session);
  if (!greeting) return std::unexpected(std::move(greeting.error()));
  if (greeting->code != 220)
    return std::unexpected(reply_error(NetErrorKind::Refused, "server greeting", *greeting));
  session.greeting = joined_reply_lines(*greeting);

  if (auto ehlo = smtp_ehlo(session); !ehlo) return std::unexpected(std::move(ehlo.error()));
  if (config.security == model::Security::StartTls) {
    if (auto tls = smtp_starttls(session); !tls) return std::unexpected(std::move(tls.error()));
  }
  if (config.credential) {
    if (auto login = smtp_auth(session, *config.credential, config.auth); !login)
      return std::unexpected(std::move(login.error()));
  }
  return session;
}

}  // namespace qm::net::smtp
