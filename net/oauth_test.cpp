#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "base/json_value_reader.h"
#include "net/oauth_signin.h"
#include "net/oauth_token.h"
#include "net/testing/script_peer.h"

namespace qm::net {
namespace {

using namespace std::chrono_literals;

bool is_base64url(std::string_view s) {
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  }
  return true;
}

TEST(Pkce, TheRfc7636VectorAndFreshValues) {
  EXPECT_EQ(pkce_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  const auto a = new_pkce_pair();
  const auto b = new_pkce_pair();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->verifier.size(), 43u);
  EXPECT_EQ(a->challenge.size(), 43u);
  EXPECT_TRUE(is_base64url(a->verifier) && is_base64url(a->challenge));
  EXPECT_EQ(a->challenge, pkce_challenge(a->verifier));
  EXPECT_NE(a->verifier, b->verifier);
  const auto state = new_oauth_state();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->size(), 22u);
  EXPECT_TRUE(is_base64url(*state));
}

OAuthProvider provider_at(std::string base) {
  OAuthProvider p;
  p.id = "test";
  p.name = "Test Provider";
  p.authorization_endpoint = base + "/authorize";
  p.token_endpoint = base + "/token";
  p.client_id = "client 1";
  p.scopes = {"mail", "offline"};
  return p;
}

TEST(AuthorizationUrl, ParametersInOrder) {
  OAuthProvider p = provider_at("https://id.example");
  p.extra_auth_params = {{"prompt", "consent"}};
  const PkcePair pkce{"v", "c"};
  EXPECT_EQ(*authorization_url(p, "http://127.0.0.1:5000/", pkce, "s+t", std::nullopt),
            "https://id.example/authorize?response_type=code&client_id=client%201&redirect_uri="
            "http%3A%2F%2F127.0.0.1%3A5000%2F&scope=mail%20offline&state=s%2Bt&code_challenge=c&"
            "code_challenge_method=S256&prompt=consent");
  p.authorization_endpoint = "https://id.example/auth?tenant=x";
  p.extra_auth_params.clear();
  EXPECT_TRUE(authorization_url(p, "r", pkce, "s", "")
                  ->ends_with("&code_challenge_method=S256&login_hint="));
  EXPECT_NE(authorization_url(p, "r", pkce, "s", "")->find("/auth?tenant=x&response_type"),
            std::string::npos);
  // The browser is never sent to a sign-in page over plain http.
  p.authorization_endpoint = "http://id.example/auth";
  EXPECT_EQ(
      authorization_url(p, "r", pkce, "s", std::nullopt).error(),
      net_error(NetErrorKind::Plaintext, "OAuth endpoint http://id.example/auth is not https"));
  EXPECT_TRUE(authorization_url(p, "r", pkce, "s", std::nullopt, true).has_value());
  p.authorization_endpoint = "id.example";
  EXPECT_EQ(authorization_url(p, "r", pkce, "s", std::nullopt).error().kind,
            NetErrorKind::InvalidInput);
}

TEST(Redirects, QueryPairsAndChecks) {
  EXPECT_EQ(
      parse_query_pairs("/?a=1&&b&c=x%20y+z#frag&d=1"),
      (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", ""}, {"c", "x y z"}}));
  const struct {
    const char* target;
    std::variant<std::string, NetError> result;
  } cases[] = {
      {"/?code=abc&state=s%2Fx", std::string("abc")},
      {"/?state=s/x&code=a+b", std::string("a b")},
      {"/?error=access_denied&state=s/x", oauth_error("access_denied", "")},
      {"/?error=access_denied&error_description=no+way", oauth_error("access_denied", "no way")},
      {"/?code=abc&state=wrong&state=s/x",
       oauth_error("invalid_state", "the redirect's state does not match")},
      {"/?code=abc", oauth_error("invalid_state", "the redirect's state does not match")},
      {"/?code=&state=s/x",
       net_error(NetErrorKind::Protocol, "redirect without an authorization code")},
  };
  for (const auto& c : cases) {
    const auto r = check_redirect(c.target, "s/x");
    if (const auto* code = std::get_if<std::string>(&c.result)) {
      EXPECT_EQ(r, *code) << c.target;
    } else {
      EXPECT_EQ(r.error(), std::get<NetError>(c.result)) << c.target;
    }
  }
}

TEST(TokenResponses, Reading) {
  const uint64_t now = 1'700'000'000;
  const struct {
    const char* json;
    std::optional<uint64_t> expires_at;
  } expiries[] = {
      {R"({"access_token":"a","expires_in":3600})", now + 3600},
      {R"({"access_token":"a","expires_in":"3600"})", now + 3600},
      {R"({"access_token":"a","expires_in":"+3600"})", std::nullopt},
      {R"({"access_token":"a","expires_in":-5})", std::nullopt},
      {R"({"access_token":"a","expires_in":1.5})", std::nullopt},
      {R"({"access_token":"a","expires_in":1e3})", std::nullopt},
      {R"({"access_token":"a","expires_in":"36x"})", std::nullopt},
      {R"({"access_token":"a","expires_in":""})", std::nullopt},
      {R"({"access_token":"a","expires_in":{}})", std::nullopt},
      {R"({"access_token":"a","expires_in":18446744073709551000})", UINT64_MAX},
  };
  for (const auto& c : expiries) {
    const auto t = parse_token_response(*base::read_json(c.json), now);
    ASSERT_TRUE(t.has_value()) << c.json;
    EXPECT_EQ(t->expires_at, c.expires_at) << c.json;
  }
  const auto minimal = parse_token_response(*base::read_json(R"({"access_token":"a"})"), now);
  TokenResponse expected;
  expected.access_token = "a";
  EXPECT_EQ(minimal, expected);
  const auto full = parse_token_response(
      *base::read_json(
          R"({"access_token":"a","token_type":"mac","refresh_token":"r","scope":"s","id_token":"i","x":1})"),
      now);
  EXPECT_EQ(full->token_type, "mac");
  EXPECT_EQ(full->refresh_token, "r");
  EXPECT_EQ(full->scope, "s");
  EXPECT_EQ(full->id_token, "i");
  for (const char* bad : {R"({"access_token":5})", R"({})", R"([])", R"("a")"}) {
    EXPECT_EQ(parse_token_response(*base::read_json(bad), now).error(),
              net_error(NetErrorKind::Protocol, "token response without access_token"));
  }
}

TEST(TokenResponses, ErrorAnswers) {
  HttpResponse r;
  r.status = 400;
  r.body = R"({"error":"invalid_grant","error_description":"expired"})";
  EXPECT_EQ(oauth_error_from_response(r), oauth_error("invalid_grant", "expired"));
  r.body = R"({"error":7,"error_description":8})";
  EXPECT_EQ(oauth_error_from_response(r), oauth_error("unknown", ""));
  r.status = 401;
  r.body = "<p>\xff</p>";
  EXPECT_EQ(oauth_error_from_response(r), http_error(401, "<p>\xEF\xBF\xBD</p>"));
  EXPECT_EQ(require_https_endpoint(false, "http://t/x").error(),
            net_error(NetErrorKind::Plaintext, "OAuth endpoint http://t/x is not https"));
  EXPECT_TRUE(require_https_endpoint(true, "http://t/x").has_value());
  EXPECT_TRUE(require_https_endpoint(false, "https://t/x").has_value());
  EXPECT_EQ(
      start_device_authorization(HttpSettings{}, provider_at("https://t")).error(),
      net_error(NetErrorKind::Unsupported, "Test Provider has no device authorization endpoint"));
}

// A browser on loopback: sends one request line and returns the answer.
std::string browse(uint16_t port, std::string request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return "no connection";
  }
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
    answer.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return answer;
}

TEST(LoopbackListener, AnswersUntilTheRightRedirectComes) {
  auto listener = bind_loopback_listener();
  ASSERT_TRUE(listener.has_value());
  EXPECT_EQ(poll_loopback_redirect(*listener, Duration::from_millis(100), "st").error(),
            net_error(NetErrorKind::Timeout, "waiting for the browser sign-in"));
  auto browser = std::async(std::launch::async, [port = listener->port] {
    std::vector<std::string> answers;
    answers.push_back(browse(port, "GET /favicon.ico HTTP/1.1\r\n\r\n"));
    answers.push_back(browse(port, "GET /?code=c&state=bad HTTP/1.1\r\n\r\n"));
    answers.push_back(browse(port, std::string(16384, 'G')));
    answers.push_back(browse(port, "GET /?code=\xff HTTP/1.1\r\n"));
    answers.push_back(browse(port, "GET /?code=c&state=bad&state=s%20t HTTP/1.1\r\n\r\n"));
    return answers;
  });
  const auto target = poll_loopback_redirect(*listener, Duration{10, 0}, "s t");
  const auto answers = browser.get();
  ASSERT_TRUE(target.has_value()) << format_net_error(target.error());
  EXPECT_EQ(*target, "/?code=c&state=bad&state=s%20t");
  EXPECT_EQ(check_redirect(*target, "s t").error().text, "invalid_state");
  ASSERT_EQ(answers.size(), 5u);
  EXPECT_EQ(answers[0], "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(answers[0].size(), 64u);
  EXPECT_EQ(answers[1].size(), 66u);
  EXPECT_TRUE(answers[1].starts_with("HTTP/1.1 400 Bad Request\r\n"));
  EXPECT_EQ(answers[2], "");
  EXPECT_EQ(answers[3], "");
  EXPECT_TRUE(
      answers[4].starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                             "Content-Length: 131\r\nConnection: close\r\n\r\n<!doctype html>"))
      << answers[4];
}

// The Location of the provider's answer to a browser visiting `url`.
std::string redirect_location(const HttpSettings& settings, const std::string& url) {
  auto conn = send_http_request(settings, "GET", *parse_url(url), {}, std::nullopt);
  if (!conn) return "not sent: " + format_net_error(conn.error());
  auto head = read_response_head(*conn);
  if (!head) return "no answer: " + format_net_error(head.error());
  const std::string* location = find_header(head->headers, "Location");
  return location != nullptr ? *location : "no Location";
}

class OAuthPeerTest : public testing::SharedPeerTest<testing::OAuthPeerScript> {
 protected:
  void SetUp() override {
    SharedPeerTest::SetUp();
    if (!peer_ready()) return;
    settings_.connection = peer_->options();
    settings_.user_agent = "Quillmere-test";
    settings_.max_body = 1 << 20;
    settings_.max_redirects = 5;
    provider_ = provider_at(peer_->https_base());
  }
  // The last form the token endpoint received, as name=value texts.
  std::vector<std::string> last_form() const {
    auto r = http_request(settings_, "GET", peer_->https_base() + "/last-form", {}, std::nullopt);
    std::vector<std::string> out;
    if (!r) return out;
    const auto json = response_json(*r);
    if (!json || json->as_array() == nullptr) return out;
    for (const auto& pair : *json->as_array())
      out.push_back(*(*pair.as_array())[0].as_string() + "=" + *(*pair.as_array())[1].as_string());
    return out;
  }

  HttpSettings settings_;
  OAuthProvider provider_;
};

TEST_F(OAuthPeerTest, BrowserSignInWithPkceThenRefresh) {
  auto listener = bind_loopback_listener();
  ASSERT_TRUE(listener.has_value());
  const auto pkce = new_pkce_pair();
  const auto state = new_oauth_state();
  const std::string redirect_uri = "http://127.0.0.1:" + std::to_string(listener->port) + "/";
  const auto url = authorization_url(provider_, redirect_uri, *pkce, *state, "ann@example.org");
  ASSERT_TRUE(url.has_value());

  // The browser: the provider's page redirects it to the listener.
  auto browser = std::async(std::launch::async, [&] {
    auto back =
        http_request(settings_, "GET", redirect_location(settings_, *url), {}, std::nullopt);
    return back ? back->body : format_net_error(back.error());
  });
  std::expected<std::string, NetError> target = std::unexpected(closed_error());
  for (int i = 0; i < 40; ++i) {
    target = poll_loopback_redirect(*listener, Duration::from_millis(500), *state);
    if (target || target.error().kind != NetErrorKind::Timeout) break;
  }
  ASSERT_TRUE(target.has_value()) << format_net_error(target.error());
  EXPECT_NE(browser.get().find("Sign-in finished."), std::string::npos);
  const auto code = check_redirect(*target, *state);
  ASSERT_TRUE(code.has_value()) << format_net_error(code.error());

  const uint64_t before = unix_now();
  auto wrong = request_token(settings_, provider_,
                             {{"grant_type", "authorization_code"},
                              {"code", "nope"},
                              {"redirect_uri", redirect_uri},
                              {"code_verifier", pkce->verifier}});
  EXPECT_EQ(wrong.error(), oauth_error("invalid_grant", "unknown code"));
  auto tokens = request_token(settings_, provider_,
                              {{"grant_type", "authorization_code"},
                               {"code", *code},
                               {"redirect_uri", redirect_uri},
                               {"code_verifier", pkce->verifier}});
  ASSERT_TRUE(tokens.has_value()) << format_net_error(tokens.error());
  EXPECT_EQ(tokens->access_token, "at-1");
  EXPECT_EQ(tokens->refresh_token, "rt-1");
  ASSERT_TRUE(tokens->expires_at.has_value());
  EXPECT_GE(*tokens->expires_at, before + 3600);
  EXPECT_EQ(last_form().back(), "client_id=client 1");

  provider_.client_secret = "sec";
  auto refreshed = refresh_access_token(settings_, provider_, "rt-1");
  ASSERT_TRUE(refreshed.has_value()) << format_net_error(refreshed.error());
  EXPECT_EQ(refreshed->access_token, "at-2");
  EXPECT_EQ(refreshed->refresh_token, "rt-1");
  EXPECT_TRUE(refreshed->expires_at.has_value());
  EXPECT_EQ(last_form(), (std::vector<std::string>{"grant_type=refresh_token", "refresh_token=rt-1",
                                                   "client_id=client 1", "client_secret=sec"}));
}

TEST_F(OAuthPeerTest, AWrongVerifierIsRefusedByTheProvider) {
  auto listener = bind_loopback_listener();
  const auto pkce = new_pkce_pair();
  const std::string redirect_uri = "http://127.0.0.1:" + std::to_string(listener->port) + "/";
  const std::string location = redirect_location(
      settings_, *authorization_url(provider_, redirect_uri, *pkce, "st", std::nullopt));
  const auto code = check_redirect(location, "st");
  ASSERT_TRUE(code.has_value());
  auto tokens = request_token(settings_, provider_,
                              {{"grant_type", "authorization_code"},
                               {"code", *code},
                               {"redirect_uri", redirect_uri},
                               {"code_verifier", "x" + pkce->verifier}});
  EXPECT_EQ(tokens.error(), oauth_error("invalid_grant", "PKCE verification failed"));
}

TEST_F(OAuthPeerTest, DeviceFlow) {
  provider_.device_authorization_endpoint = peer_->https_base() + "/device";
  auto device = start_device_authorization(settings_, provider_);
  ASSERT_TRUE(device.has_value()) << format_net_error(device.error());
  EXPECT_EQ(device->device_code, "dc-1");
  EXPECT_EQ(device->user_code, "ABCD-EFGH");
  EXPECT_EQ(device->verification_uri, "https://example.test/device");
  EXPECT_EQ(device->interval, 1u);
  EXPECT_EQ(device->expires_in, 600u);
  EXPECT_TRUE(
      std::holds_alternative<DevicePending>(poll_device_token(settings_, provider_, "dc-1")));
  EXPECT_TRUE(
      std::holds_alternative<DeviceSlowDown>(poll_device_token(settings_, provider_, "dc-1")));
  const auto done = poll_device_token(settings_, provider_, "dc-1");
  ASSERT_TRUE(std::holds_alternative<TokenResponse>(done));
  EXPECT_EQ(std::get<TokenResponse>(done).access_token, "at-device");
  const auto denied = poll_device_token(settings_, provider_, "dc-denied");
  ASSERT_TRUE(std::holds_alternative<NetError>(denied));
  EXPECT_EQ(std::get<NetError>(denied), oauth_error("access_denied", "the user said no"));
}

TEST_F(OAuthPeerTest, ErrorAnswersAndPlainHttp) {
  provider_.token_endpoint = peer_->https_base() + "/token-200-error";
  EXPECT_EQ(request_token(settings_, provider_, {}).error(), oauth_error("invalid_grant", ""));
  provider_.token_endpoint = peer_->https_base() + "/token-401-html";
  const auto html = request_token(settings_, provider_, {});
  ASSERT_FALSE(html.has_value());
  EXPECT_EQ(html.error().status, 401);
  EXPECT_EQ(html.error().text, "<html>" + std::string(494, 'x'));

  provider_.token_endpoint = peer_->http_base() + "/token";
  EXPECT_EQ(refresh_access_token(settings_, provider_, "rt-1").error(),
            net_error(NetErrorKind::Plaintext,
                      "OAuth endpoint " + provider_.token_endpoint + " is not https"));
  settings_.connection.allow_plaintext_auth = true;
  EXPECT_EQ(refresh_access_token(settings_, provider_, "rt-1")->access_token, "at-2");
}

}  // namespace
}  // namespace qm::net
