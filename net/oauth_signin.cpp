#include "net/oauth_signin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "base/base64.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "net/oauth_token.h"
#include "net/random.h"
#include "net/url.h"

namespace qm::net {
namespace {

constexpr size_t kRequestLineLimit = 16384;
constexpr std::string_view kSuccessPage =
    "<!doctype html><meta charset=utf-8><title>Quillmere</title><p>Sign-in finished. You can "
    "close this tab and return to Quillmere.</p>";

std::string success_answer() {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         std::to_string(kSuccessPage.size()) + "\r\nConnection: close\r\n\r\n" +
         std::string(kSuccessPage);
}
constexpr std::string_view kBadRequest =
    "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kNotFound =
    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

void answer(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// The request line (with its LF) of one browser connection, or nothing when the peer
// sent none within ten seconds, closed early or sent too much.
std::optional<std::string> read_request_line(int fd) {
  const Deadline deadline = deadline_after(Duration{10, 0});
  std::string line;
  char buffer[8192];
  while (line.size() < kRequestLineLimit) {
    if (!wait_for_socket(fd, POLLIN, deadline)) return std::nullopt;
    const size_t room = std::min(sizeof buffer, kRequestLineLimit - line.size());
    const ssize_t n = ::recv(fd, buffer, room, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return std::nullopt;
    const std::string_view got(buffer, static_cast<size_t>(n));
    const size_t lf = got.find('\n');
    if (lf != std::string_view::npos) {
      line.append(got.substr(0, lf + 1));
      return line;
    }
    line.append(got);
  }
  return std::nullopt;
}

// The second piece of the line split at runs of white space, or an empty text.
std::string request_target(std::string_view line) {
  std::vector<std::string> pieces;
  std::string piece;
  for (size_t pos = 0; pos < line.size();) {
    const char32_t c = base::decode_utf8(line, pos);
    if (base::is_white_space(c)) {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      base::append_utf8(piece, c);
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces.size() >= 2 ? pieces[1] : std::string();
}

}  // namespace

std::string pkce_challenge(std::string_view verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  return base::base64url_encode(std::string_view(reinterpret_cast<char*>(digest), sizeof digest));
}

std::expected<PkcePair, NetError> new_pkce_pair() {
  auto bytes = random_bytes(32);
  if (!bytes) return std::unexpected(bytes.error());
  PkcePair pair;
  pair.verifier = base::base64url_encode(*bytes);
  pair.challenge = pkce_challenge(pair.verifier);
  return pair;
}

std::expected<std::string, NetError> new_oauth_state() {
  auto bytes = random_bytes(16);
  if (!bytes) return std::unexpected(bytes.error());
  return base::base64url_encode(*bytes);
}

std::expected<std::string, NetError> authorization_url(const OAuthProvider& provider,
                                                       std::string_view redirect_uri,
                                                       const PkcePair& pkce, std::string_view state,
                                                       std::optional<std::string_view> login_hint,
                                                       bool allow_plaintext_auth) {
  auto endpoint = parse_url(provider.authorization_endpoint);
  if (!endpoint) return std::unexpected(endpoint.error());
  if (auto ok = require_https_endpoint(allow_plaintext_auth, provider.authorization_endpoint); !ok)
    return std::unexpected(ok.error());
  std::string scope;
  for (const auto& s : provider.scopes) scope += (scope.empty() ? "" : " ") + s;
  FormFields params = {{"response_type", "code"},
                       {"client_id", provider.client_id},
                       {"redirect_uri", std::string(redirect_uri)},
                       {"scope", scope},
                       {"state", std::string(state)},
                       {"code_challenge", pkce.challenge},
                       {"code_challenge_method", "S256"}};
  if (login_hint) params.emplace_back("login_hint", std::string(*login_hint));
  params.insert(params.end(), provider.extra_auth_params.begin(), provider.extra_auth_params.end());
  std::string url = url_text(*endpoint);
  char joiner = url.find('?') != std::string::npos ? '&' : '?';
  for (const std::string& pair : encode_form_pairs(params)) {
    url += joiner;
    url += pair;
    joiner = '&';
  }
  return url;
}

std::expected<LoopbackListener, NetError> bind_loopback_listener() {
  Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!s.is_open()) return std::unexpected(net_error_from_io(errno));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(s.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(s.get(), 8) != 0) {
    return std::unexpected(net_error_from_io(errno));
  }
  socklen_t len = sizeof addr;
  if (::getsockname(s.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return std::unexpected(net_error_from_io(errno));
  return LoopbackListener{std::move(s), ntohs(addr.sin_port)};
}

std::expected<std::string, NetError> poll_loopback_redirect(LoopbackListener& listener,
                                                            Duration timeout,
                                                            std::string_view expected_state) {
  const auto deadline = deadline_after(timeout);
  for (;;) {
    Socket conn(::accept4(listener.socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!conn.is_open()) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return std::unexpected(net_error_from_io(errno));
      if (std::chrono::steady_clock::now() >= deadline)
        return std::unexpected(net_error(NetErrorKind::Timeout, "waiting for the browser sign-in"));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    const auto line = read_request_line(conn.get());
    if (!line || !base::is_valid_utf8(*line)) continue;
    const std::string target = request_target(*line);
    if (target.find("code=") == std::string::npos && target.find("error=") == std::string::npos) {
      answer(conn.get(), kNotFound);
      continue;
    }
    bool state_matches = false;
    for (const auto& [name, value] : parse_query_pairs(target)) {
      if (name == "state" && value == expected_state) state_matches = true;
    }
    if (!state_matches) {
      answer(conn.get(), kBadRequest);
      continue;
    }
    answer(conn.get(), success_answer());
    ::shutdown(conn.get(), SHUT_WR);
    return target;
  }
}

std::vector<std::pair<std::string, std::string>> parse_query_pairs(std::string_view target) {
  const size_t q = target.find('?');
  std::string_view query = q == std::string_view::npos ? target : target.substr(q + 1);
  query = query.substr(0, query.find('#'));
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty()) continue;
    const size_t eq = piece.find('=');
    const std::string_view name = piece.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? "" : piece.substr(eq + 1);
    pairs.emplace_back(percent_decode(name, true), percent_decode(value, true));
  }
  return pairs;
}

std::expected<std::string, NetError> check_redirect(std::string_view target,
                                                    std::string_view expected_state) {
  const auto pairs = parse_query_pairs(target);
  auto first = [&pairs](std::string_view name) -> const std::string* {
    for (const auto& [n, v] : pairs) {
      if (n == name) return &v;
    }
    return nullptr;
  };
  if (const std::string* error = first("error")) {
    const std::string* description = first("error_description");
    return std::unexpected(oauth_error(*error, description != nullptr ? *description : ""));
  }
  const std::string* state = first("state");
  if (state == nullptr || *state != expected_state)
    return std::unexpected(oauth_error("invalid_state", "the redirect's state does not match"));
  const std::string* code = first("code");
  if (code == nullptr || code->empty())
    return std::unexpected(
        net_error(NetErrorKind::Protocol, "redirect without an authorization code"));
  return *code;
}

}  // namespace qm::net
