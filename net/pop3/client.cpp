#include "net/pop3/client.h"

#include <fmt/core.h>

#include "base/base64.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::net::pop3 {
namespace {

constexpr size_t kStatusLine = 65536;
constexpr uint64_t kCapaBytes = 1048576;
constexpr uint64_t kCapaLines = 10000;
constexpr uint64_t kListBytes = 67108864;
constexpr uint64_t kUidlBytes = 134217728;
constexpr uint64_t kListLines = 1000000;
constexpr uint64_t kMessageBytes = 67108864;

// Marks the session failed when `result` failed; passes it on.
template <typename T>
std::expected<T, NetError> failing(Pop3Session& session, std::expected<T, NetError> result) {
  if (!result) session.failed = true;
  return result;
}

std::expected<Pop3Reply, NetError> command(Pop3Session& session, std::string_view line) {
  if (auto sent = send_pop3_command(session, line); !sent)
    return std::unexpected(std::move(sent.error()));
  return read_pop3_reply(session);
}

// A command whose "-ERR" is Refused with the server's text.
std::expected<void, NetError> expect_ok(Pop3Session& session, std::string_view line) {
  auto reply = command(session, line);
  if (!reply) return std::unexpected(std::move(reply.error()));
  if (!reply->ok) return std::unexpected(net_error(NetErrorKind::Refused, std::move(reply->text)));
  return {};
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  const std::string decoded = base::to_valid_utf8(text);
  size_t at = 0;
  while (at < decoded.size()) {
    const size_t lf = decoded.find('\n', at);
    const std::string_view line =
        std::string_view(decoded).substr(at, lf == std::string::npos ? std::string::npos : lf - at);
    at = lf == std::string::npos ? decoded.size() : lf + 1;
    const std::string_view trimmed = base::trim_white_space(line);
    if (!trimmed.empty()) lines.emplace_back(trimmed);
  }
  return lines;
}

// CAPA failures are not reported: the list is then empty.
void pop3_capa(Pop3Session& session) {
  session.capabilities.clear();
  if (session.failed) return;
  auto reply = command(session, "CAPA");
  if (!reply || !reply->ok) return;
  auto answer = read_pop3_multiline(session, kCapaBytes, kCapaLines);
  if (answer) session.capabilities = lines_of(*answer);
}

bool offers_stls(const Pop3Session& session) {
  for (const std::string& line : session.capabilities) {
    const std::string_view first = std::string_view(line).substr(0, line.find_first_of(" \t"));
    if (base::equals_ignore_ascii_case(first, "STLS")) return true;
  }
  return false;
}

std::expected<void, NetError> pop3_stls(Pop3Session& session) {
  if (session.connection.is_tls()) return {};
  if (!session.capabilities.empty() && !offers_stls(session))
    return std::unexpected(net_error(NetErrorKind::Unsupported, "STLS"));
  if (auto ok = expect_ok(session, "STLS"); !ok) return ok;
  if (auto upgraded = failing(session, start_tls(session.connection)); !upgraded) return upgraded;
  pop3_capa(session);
  return {};
}

std::expected<void, NetError> user_pass(Pop3Session& session, const Credential& credential) {
  for (const std::string& line : {"USER " + credential.username, "PASS " + credential.secret}) {
    auto reply = command(session, line);
    if (!reply) return std::unexpected(std::move(reply.error()));
    if (!reply->ok) return std::unexpected(pop3_login_error(reply->text));
  }
  return {};
}

std::expected<void, NetError> sasl_login(Pop3Session& session, SaslMechanism mechanism,
                                         const Credential& credential) {
  const std::string initial =
      sasl_initial_response(mechanism, credential, session.connection.host, session.port)
          .value_or(std::string());
  if (auto sent = send_pop3_command(
          session, fmt::format("AUTH {} {}", sasl_wire_name(mechanism),
                               initial.empty() ? std::string("=") : base::base64_encode(initial)));
      !sent) {
    return sent;
  }
  int answers = 0;
  for (;;) {
    auto line = failing(session, read_line_limited(session.connection, kStatusLine));
    if (!line) return std::unexpected(std::move(line.error()));
    if (*line == "+" || line->starts_with("+ ")) {
      if (answers == kMaxSaslChallengeAnswers) {
        session.failed = true;
        return std::unexpected(sasl_challenge_loop_error());
      }
      ++answers;
      if (auto sent = send_pop3_command(session, sasl_challenge_answer(mechanism)); !sent)
        return sent;
      continue;
    }
    auto reply = failing(session, parse_pop3_reply(*line));
    if (!reply) return std::unexpected(std::move(reply.error()));
    if (!reply->ok) return std::unexpected(pop3_login_error(reply->text));
    return {};
  }
}

NetError no_oauth_login() {
  return net_error(NetErrorKind::Unsupported,
                   "the server offers no OAuth 2.0 login (XOAUTH2/OAUTHBEARER)");
}

std::expected<void, NetError> pop3_login(Pop3Session& session, const Credential& credential,
                                         std::string_view auth) {
  if (!session.connection.is_tls() && !session.connection.allow_plaintext_auth()) {
    return std::unexpected(
        net_error(NetErrorKind::Plaintext,
                  fmt::format("POP3 login to {} without TLS", session.connection.host)));
  }
  const bool password = credential.kind == model::CredentialKind::Password;
  if (base::equals_ignore_ascii_case(auth, "login") ||
      base::equals_ignore_ascii_case(auth, "user")) {
    if (!password) return std::unexpected(no_oauth_login());
    return user_pass(session, credential);
  }
  std::optional<SaslMechanism> mechanism = parse_sasl_mechanism(auth);
  if (!mechanism) {
    const auto offered = sasl_words_of_capability(session.capabilities);
    mechanism = preferred_sasl_mechanism(credential.kind, offered);
  }
  if (password) {
    if (mechanism == SaslMechanism::Plain) return sasl_login(session, *mechanism, credential);
    return user_pass(session, credential);
  }
  if (mechanism == SaslMechanism::XOAuth2 || mechanism == SaslMechanism::OAuthBearer)
    return sasl_login(session, *mechanism, credential);
  return std::unexpected(no_oauth_login());
}

std::expected<std::string, NetError> multiline_command(Pop3Session& session, std::string_view line,
                                                       uint64_t byte_limit, uint64_t line_limit) {
  if (auto ok = expect_ok(session, line); !ok) return std::unexpected(std::move(ok.error()));
  return read_pop3_multiline(session, byte_limit, line_limit);
}

}  // namespace

std::expected<void, NetError> send_pop3_command(Pop3Session& session, std::string_view command) {
  if (session.failed) return std::unexpected(closed_error());
  if (command.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
    return std::unexpected(net_error(NetErrorKind::InvalidInput, "POP3 command with a line break"));
  std::string line(command);
  line += "\r\n";
  return failing(session, send_bytes(session.connection, line));
}

std::expected<Pop3Reply, NetError> read_pop3_reply(Pop3Session& session) {
  if (session.failed) return std::unexpected(closed_error());
  auto line = failing(session, read_line_limited(session.connection, kStatusLine));
  if (!line) return std::unexpected(std::move(line.error()));
  return failing(session, parse_pop3_reply(*line));
}

std::expected<std::string, NetError> read_pop3_multiline(Pop3Session& session, uint64_t byte_limit,
                                                         uint64_t line_limit) {
  if (session.failed) return std::unexpected(closed_error());
  Pop3MultilineReader reader;
  reader.byte_limit = byte_limit;
  reader.line_limit = line_limit;
  const size_t longest = multiline_line_limit(byte_limit);
  while (!reader.done) {
    auto line = failing(session, read_line_limited(session.connection, longest));
    if (!line) return std::unexpected(std::move(line.error()));
    if (auto added = failing(session, add_multiline_line(reader, *line)); !added)
      return std::unexpected(std::move(added.error()));
  }
  return std::move(reader.bytes);
}

std::expected<Pop3Session, NetError> pop3_connect(const ServerConfig<Credential>& config,
                                                  std::string_view auth) {
  auto connection = open_connection(config.host, config.port,
                                    config.security == model::Security::Tls, config.options);
  if (!connection) return std::unexpected(std::move(connection.error()));
  Pop3Session session;
  session.connection = std::move(*connection);
  session.port = config.port;
  auto fail = [&session](NetError error) {
    close_connection(session.connection);
    return std::unexpected(std::move(error));
  };

  auto greeting = read_pop3_reply(session);
  if (!greeting) return fail(std::move(greeting.error()));
  if (!greeting->ok)
    return fail(net_error(NetErrorKind::Refused, fmt::format("POP3 greeting: {}", greeting->text)));
  pop3_capa(session);
  if (config.security == model::Security::StartTls) {
    if (auto tls = pop3_stls(session); !tls) return fail(std::move(tls.error()));
  }
  if (auto login = pop3_login(session, config.credential, auth); !login)
    return fail(std::move(login.error()));
  pop3_capa(session);
  return session;
}

std::expected<std::vector<Pop3UidlEntry>, NetError> pop3_uidl(Pop3Session& session) {
  auto answer = multiline_command(session, "UIDL", kUidlBytes, kListLines);
  if (!answer) return std::unexpected(std::move(answer.error()));
  std::vector<Pop3UidlEntry> entries;
  for (const std::string& line : lines_of(*answer)) {
    if (auto entry = parse_uidl_line(line)) entries.push_back(std::move(*entry));
  }
  return unique_uidl_entries(std::move(entries));
}

std::expected<std::vector<Pop3ListEntry>, NetError> pop3_list(Pop3Session& session) {
  auto answer = multiline_command(session, "LIST", kListBytes, kListLines);
  if (!answer) return std::unexpected(std::move(answer.error()));
  std::vector<Pop3ListEntry> entries;
  for (const std::string& line : lines_of(*answer)) {
    if (auto entry = parse_list_line(line)) entries.push_back(*entry);
  }
  return entries;
}

std::expected<std::string, NetError> pop3_retr(Pop3Session& session, uint32_t number) {
  return multiline_command(session, fmt::format("RETR {}", number), kMessageBytes, 0);
}

std::expected<std::string, NetError> pop3_top(Pop3Session& session, uint32_t number,
                                              uint32_t lines) {
  return multiline_command(session, fmt::format("TOP {} {}", number, lines), kMessageBytes, 0);
}

std::expected<void, NetError> pop3_dele(Pop3Session& session, uint32_t number) {
  return expect_ok(session, fmt::format("DELE {}", number));
}

std::expected<void, NetError> pop3_quit(Pop3Session session) {
  auto result = expect_ok(session, "QUIT");
  close_connection(session.connection);
  return result;
}

}  // namespace qm::net::pop3
