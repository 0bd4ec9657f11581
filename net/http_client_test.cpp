#include "net/http_client.h"

#include <gtest/gtest.h>

#include "base/json_value_reader.h"
#include "net/testing/loopback_server.h"
#include "net/testing/script_peer.h"

namespace qm::net {
namespace {

using testing::LoopbackServer;
using testing::ScriptPeer;

HttpSettings settings_for(const ConnectOptions& o) {
  HttpSettings s;
  s.connection = o;
  s.user_agent = "Quillmere-test";
  s.max_body = 1 << 20;
  s.max_redirects = 5;
  return s;
}

// A peer that reads one request head and answers with `response` bytes, then closes.
LoopbackServer::Handler answers(std::string response) {
  return [response](int fd) {
    while (testing::read_line(fd).size() > 2) {
    }
    testing::send_all(fd, response);
  };
}

std::expected<HttpResponse, NetError> get_raw(const std::string& response,
                                              std::string_view method = "GET",
                                              uint64_t max_body = 1 << 20) {
  LoopbackServer server(answers(response));
  HttpSettings s = settings_for(ConnectOptions{});
  s.max_body = max_body;
  return http_request(s, method, "http://127.0.0.1:" + std::to_string(server.port()) + "/", {},
                      std::nullopt);
}

TEST(HttpResponseReading, HeadsAndBodies) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  std::string many_headers = ok;
  for (int i = 0; i < 200; ++i) many_headers += "X-H: " + std::to_string(i) + "\r\n";
  std::string trailers_199 = ok + "Transfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\n";
  for (int i = 0; i < 199; ++i) trailers_199 += "T: x\r\n";
  const std::string trailers_200 = trailers_199 + "T: x\r\n";
  std::string interim_11;
  for (int i = 0; i < 11; ++i) interim_11 += "HTTP/1.1 100 Continue\r\n\r\n";
  const struct {
    const char* name;
    std::string response;
    std::string method;
    std::variant<std::string, NetError> result;  // body or error
  } cases[] = {
      {"sized", ok + "Content-Length: 5\r\n\r\nhelloXX", "GET", "hello"},
      {"sized with blanks", ok + "Content-Length:  3 \r\n\r\nabc", "GET", "abc"},
      {"to the end", "HTTP/1.0 200 OK\r\n\r\nall of it", "GET", "all of it"},
      {"HEAD", ok + "Content-Length: 5\r\n\r\nhello", "HEAD", ""},
      {"204", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nhello", "GET", ""},
      {"304", "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n", "GET", ""},
      {"chunked wins over length",
       ok + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n1a;ext=1\r\n" +
           std::string(26, 'z') + "\r\n0\r\n\r\n",
       "GET", std::string(26, 'z')},
      {"gzip only falls back to length",
       ok + "Transfer-Encoding: gzip\r\nContent-Length: 2\r\n\r\nab", "GET", "ab"},
      {"200 headers", many_headers + "\r\nbody", "GET", "body"},
      {"201 headers", many_headers + "X-H: last\r\n\r\n", "GET",
       net_error(NetErrorKind::TooLarge, "too many HTTP headers")},
      {"lines without a colon are skipped", ok + "junk\r\nContent-Length: 1\r\n\r\nq", "GET", "q"},
      {"199 trailers", trailers_199 + "\r\n", "GET", "a"},
      {"200 trailers", trailers_200 + "\r\n", "GET",
       net_error(NetErrorKind::TooLarge, "too many trailers")},
      {"eleven interim", interim_11 + ok + "\r\n", "GET",
       net_error(NetErrorKind::Protocol, "too many interim (1xx) HTTP responses")},
      {"HTTP/2", "HTTP/2 200 OK\r\n\r\n", "GET",
       net_error(NetErrorKind::Protocol, "not an HTTP/1.x response: `HTTP/2 200 OK`")},
      {"no version", "200 OK\r\n\r\n", "GET",
       net_error(NetErrorKind::Protocol, "not an HTTP/1.x response: `200 OK`")},
      {"600", "HTTP/1.1 600 Odd\r\n\r\n", "GET",
       net_error(NetErrorKind::Protocol, "bad status line `HTTP/1.1 600 Odd`")},
      {"99", "HTTP/1.1 99 Odd\r\n\r\n", "GET",
       net_error(NetErrorKind::Protocol, "bad status line `HTTP/1.1 99 Odd`")},
      {"plus sign in the status", "HTTP/1.1 +200 OK\r\n\r\n", "GET",
       net_error(NetErrorKind::Protocol, "bad status line `HTTP/1.1 +200 OK`")},
      {"no status", "HTTP/1.1\r\n\r\n", "GET",
       net_error(NetErrorKind::Protocol, "bad status line `HTTP/1.1`")},
      {"bad length", ok + "Content-Length: 1x\r\n\r\n", "GET",
       net_error(NetErrorKind::Protocol, "bad Content-Length `1x`")},
      {"signed length", ok + "Content-Length: +5\r\n\r\nhello", "GET",
       net_error(NetErrorKind::Protocol, "bad Content-Length `+5`")},
      {"overflowing length", ok + "Content-Length: 18446744073709551616\r\n\r\n", "GET",
       net_error(NetErrorKind::Protocol, "bad Content-Length `18446744073709551616`")},
      {"length over the limit", ok + "Content-Length: 1048577\r\n\r\n", "GET",
       net_error(NetErrorKind::TooLarge, "HTTP body of 1048577 bytes")},
      {"short body", ok + "Content-Length: 10\r\n\r\nabc", "GET", closed_error()},
      {"bad chunk size", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", "GET",
       net_error(NetErrorKind::Protocol, "bad chunk size `zz`")},
      {"signed chunk size", ok + "Transfer-Encoding: chunked\r\n\r\n+5\r\n", "GET",
       net_error(NetErrorKind::Protocol, "bad chunk size `+5`")},
      {"empty chunk size", ok + "Transfer-Encoding: chunked\r\n\r\n;x\r\n", "GET",
       net_error(NetErrorKind::Protocol, "bad chunk size ``")},
      {"overflowing chunk size",
       ok + "Transfer-Encoding: chunked\r\n\r\n1\r\na\r\nffffffffffffffff\r\n", "GET",
       net_error(NetErrorKind::TooLarge, "chunked HTTP body")},
      {"missing CRLF", ok + "Transfer-Encoding: chunked\r\n\r\n1\r\nab\r\n0\r\n\r\n", "GET",
       net_error(NetErrorKind::Protocol, "missing CRLF after chunk")},
      {"long junk after a chunk", ok + "Transfer-Encoding: chunked\r\n\r\n1\r\nabcd\r\n", "GET",
       net_error(NetErrorKind::TooLarge, "line longer than 2 bytes")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto response = get_raw(c.response, c.method);
    if (const auto* body = std::get_if<std::string>(&c.result)) {
      ASSERT_TRUE(response.has_value()) << format_net_error(response.error());
      EXPECT_EQ(response->body, *body);
    } else {
      ASSERT_FALSE(response.has_value());
      EXPECT_EQ(response.error(), std::get<NetError>(c.result));
    }
  }
}

TEST(HttpResponseReading, BodyLimits) {
  EXPECT_EQ(get_raw("HTTP/1.1 200 OK\r\n\r\nabcd", "GET", 4)->body, "abcd");
  EXPECT_EQ(get_raw("HTTP/1.1 200 OK\r\n\r\nabcde", "GET", 4).error(),
            net_error(NetErrorKind::TooLarge, "body larger than 4 bytes"));
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  EXPECT_EQ(get_raw(chunked + "2\r\nab\r\n2\r\ncd\r\n0\r\n\r\n", "GET", 4)->body, "abcd");
  EXPECT_EQ(get_raw(chunked + "2\r\nab\r\n3\r\ncde\r\n0\r\n\r\n", "GET", 4).error(),
            net_error(NetErrorKind::TooLarge, "chunked HTTP body"));
}

TEST(HttpRequest, RefusedBeforeAnythingIsSent) {
  LoopbackServer server(answers("HTTP/1.1 200 OK\r\n\r\n"));
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
  const HttpSettings s = settings_for(ConnectOptions{});
  EXPECT_EQ(http_request(s, "get", url, {}, std::nullopt).error(),
            net_error(NetErrorKind::InvalidInput, "HTTP method `get`"));
  EXPECT_EQ(http_request(s, "", url, {}, std::nullopt).error(),
            net_error(NetErrorKind::InvalidInput, "HTTP method ``"));
  for (const auto& h :
       std::vector<std::pair<std::string, std::string>>{{"", "v"},
                                                        {"A:B", "v"},
                                                        {"A\r\nB", "v"},
                                                        {"X", "a\r\nInjected: 1"},
                                                        {"X", std::string("a\0b", 3)}}) {
    EXPECT_EQ(http_request(s, "GET", url, {h}, std::nullopt).error(),
              net_error(NetErrorKind::InvalidInput, "HTTP header `" + h.first + "`"));
  }
  EXPECT_EQ(http_request(s, "GET", url, {{"authorization", "Bearer t"}}, std::nullopt).error(),
            net_error(NetErrorKind::Plaintext,
                      "Authorization header to http://127.0.0.1:" + std::to_string(server.port())));
  EXPECT_EQ(server.accepted(), 0);
}

class HttpPeerTest : public testing::SharedPeerTest<testing::HttpPeerScript> {
 protected:
  void SetUp() override {
    SharedPeerTest::SetUp();
    if (peer_ready()) settings_ = settings_for(peer_->options());
  }
  std::string http(std::string_view path) const { return peer_->http_base() + std::string(path); }
  // The peer's account of the request it received.
  static base::JsonValue echo_of(const std::expected<HttpResponse, NetError>& r) {
    EXPECT_TRUE(r.has_value()) << format_net_error(r.error());
    if (!r) return {};
    auto json = response_json(*r);
    EXPECT_TRUE(json.has_value());
    return json ? *json : base::JsonValue();
  }
  static std::vector<std::string> header_names(const base::JsonValue& echo) {
    std::vector<std::string> names;
    for (const auto& h : *echo.find("headers")->as_array())
      names.push_back(*(*h.as_array())[0].as_string());
    return names;
  }
  static std::optional<std::string> header(const base::JsonValue& echo, std::string_view name) {
    for (const auto& h : *echo.find("headers")->as_array()) {
      if (*(*h.as_array())[0].as_string() == name) return *(*h.as_array())[1].as_string();
    }
    return std::nullopt;
  }

  HttpSettings settings_;
};

TEST_F(HttpPeerTest, RequestHeadersInTheirOrder) {
  auto plain =
      echo_of(http_request(settings_, "GET", http("/echo?a=1"), {{"X-One", "1"}}, std::nullopt));
  EXPECT_EQ(header_names(plain),
            (std::vector<std::string>{"Host", "User-Agent", "Accept", "Connection", "X-One"}));
  EXPECT_EQ(header(plain, "Host"), "127.0.0.1:" + std::to_string(peer_->port));
  EXPECT_EQ(header(plain, "User-Agent"), "Quillmere-test");
  EXPECT_EQ(*plain.find("path")->as_string(), "/echo?a=1");

  auto own = echo_of(http_request(settings_, "GET", http("/echo"),
                                  {{"accept", "text/xml"}, {"user-agent", "Mine"}}, std::nullopt));
  EXPECT_EQ(header_names(own),
            (std::vector<std::string>{"Host", "Connection", "accept", "user-agent"}));

  auto post = echo_of(http_post_form(settings_, http("/echo"), {}, {{"a b", "c&d"}, {"e", ""}}));
  EXPECT_EQ(*post.find("body")->as_string(), "a%20b=c%26d&e=");
  EXPECT_EQ(header(post, "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(header(post, "Accept"), "application/json");
  auto empty_post = echo_of(http_request(settings_, "POST", http("/echo"), {}, std::nullopt));
  EXPECT_EQ(header(empty_post, "Content-Length"), "0");
  auto json =
      echo_of(http_post_json(settings_, http("/echo"), {}, base::JsonObject{{"b", 1}, {"a", "x"}}));
  EXPECT_EQ(*json.find("body")->as_string(), R"({"a":"x","b":1})");
  EXPECT_EQ(header(json, "Content-Type"), "application/json");
}

TEST_F(HttpPeerTest, ChunkedInterimAndCutResponses) {
  auto chunked = http_request(settings_, "GET", http("/chunked?parts=ab,cd,ef"), {}, std::nullopt);
  ASSERT_TRUE(chunked.has_value()) << format_net_error(chunked.error());
  EXPECT_EQ(chunked->body, "abcdef");
  auto interim = http_request(settings_, "GET", http("/interim"), {}, std::nullopt);
  ASSERT_TRUE(interim.has_value()) << format_net_error(interim.error());
  EXPECT_EQ(interim->status, 200);
  EXPECT_EQ(interim->body, "after interim");
  EXPECT_EQ(find_header(interim->headers, "X-Interim"), nullptr);
  EXPECT_EQ(http_request(settings_, "GET", http("/cut"), {}, std::nullopt).error(), closed_error());
}

TEST_F(HttpPeerTest, StatusesAndJson) {
  auto missing = http_request(settings_, "GET", http("/status/404?body=gone"), {}, std::nullopt);
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(check_http_status(*missing).error(), http_error(404, "gone"));
  auto big = http_request(settings_, "GET", http("/status/500?repeat=2000"), {}, std::nullopt);
  ASSERT_TRUE(big.has_value());
  EXPECT_EQ(check_http_status(*big).error(), http_error(500, std::string(500, 'x')));
  auto ok = http_request(settings_, "GET", http("/status/200?body=%7Bnope"), {}, std::nullopt);
  ASSERT_TRUE(ok.has_value());
  EXPECT_TRUE(check_http_status(*ok).has_value());
  const auto bad_json = response_json(*ok);
  ASSERT_FALSE(bad_json.has_value());
  EXPECT_TRUE(bad_json.error().text.starts_with("invalid JSON from " +
                                                http("/status/200?body=%7Bnope") + ": "))
      << bad_json.error().text;
}

TEST_F(HttpPeerTest, Redirects) {
  const std::string other = "http://localhost:" + std::to_string(peer_->port);
  // 302 after a POST becomes a GET without a body.
  auto to_get =
      echo_of(http_request(settings_, "POST", http("/redirect/302?to=/echo"), {}, "data"));
  EXPECT_EQ(*to_get.find("method")->as_string(), "GET");
  EXPECT_EQ(header(to_get, "Content-Length"), std::nullopt);
  // 307 keeps the method and the body on the same origin.
  auto kept = echo_of(http_request(settings_, "POST", http("/redirect/307?to=/echo"), {}, "data"));
  EXPECT_EQ(*kept.find("method")->as_string(), "POST");
  EXPECT_EQ(*kept.find("body")->as_string(), "data");
  // ... and refuses to carry it elsewhere.
  EXPECT_EQ(http_request(settings_, "POST", http("/redirect/307?to=" + other + "/echo"), {}, "data")
                .error(),
            net_error(NetErrorKind::Protocol,
                      "refusing to resend the request body to another origin (" + other + ")"));
  // 303 turns any method into a GET.
  auto seen = echo_of(http_request(settings_, "PUT", http("/redirect/303?to=/echo"), {}, "data"));
  EXPECT_EQ(*seen.find("method")->as_string(), "GET");

  auto five = http_request(settings_, "GET", http("/chain/5"), {}, std::nullopt);
  ASSERT_TRUE(five.has_value());
  EXPECT_EQ(five->body, "done");
  EXPECT_EQ(five->url, http("/chain/0"));
  EXPECT_EQ(http_request(settings_, "GET", http("/chain/6"), {}, std::nullopt).error(),
            net_error(NetErrorKind::Protocol, "too many redirects at " + http("/chain/1")));
  HttpSettings none = settings_;
  none.max_redirects = 0;
  EXPECT_EQ(http_request(none, "GET", http("/chain/1"), {}, std::nullopt).error(),
            net_error(NetErrorKind::Protocol, "too many redirects at " + http("/chain/1")));

  auto no_location = http_request(settings_, "GET", http("/redirect/302"), {}, std::nullopt);
  ASSERT_TRUE(no_location.has_value());
  EXPECT_EQ(no_location->status, 302);
  EXPECT_EQ(no_location->body, "moved");
}

TEST_F(HttpPeerTest, AuthorizationStaysWithTheFirstOrigin) {
  HttpSettings s = settings_;
  s.connection.allow_plaintext_auth = true;
  const std::string other = "http://localhost:" + std::to_string(peer_->port);
  const HttpHeaders auth = {{"Authorization", "Bearer secret"}, {"X-Keep", "1"}};
  auto away = echo_of(
      http_request(s, "GET", http("/redirect/302?to=" + other + "/echo"), auth, std::nullopt));
  EXPECT_EQ(header(away, "Authorization"), std::nullopt);
  EXPECT_EQ(header(away, "X-Keep"), "1");
  const std::string back = other + "/redirect/302?to=" + http("/echo");
  auto returned = echo_of(
      http_request(s, "GET", http("/redirect/302?to=") + percent_encode(back), auth, std::nullopt));
  EXPECT_EQ(header(returned, "Authorization"), "Bearer secret");
}

TEST_F(HttpPeerTest, Https) {
  ASSERT_NE(peer_->tls_port, 0) << peer_->output();
  const HttpHeaders auth = {{"Authorization", "Bearer secret"}};
  auto r =
      echo_of(http_request(settings_, "GET", peer_->https_base() + "/echo", auth, std::nullopt));
  EXPECT_EQ(header(r, "Authorization"), "Bearer secret");
  EXPECT_EQ(
      http_request(settings_, "GET", peer_->https_base() + "/redirect/302?to=" + http("/echo"), {},
                   std::nullopt)
          .error(),
      net_error(NetErrorKind::Protocol, "refusing a redirect from HTTPS to " + http("/echo")));
}

}  // namespace
}  // namespace qm::net
