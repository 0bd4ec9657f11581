#include "net/jmap/session.h"

#include <gtest/gtest.h>

#include "base/json_value_reader.h"
#include "net/jmap/blob.h"
#include "net/jmap/push.h"
#include "net/jmap/request.h"
#include "net/testing/fake_http.h"

namespace qm::net::jmap {
namespace {

using testing::FakeHttpReply;
using testing::FakeHttpRequest;
using testing::FakeHttpServer;

HttpSettings settings() {
  return testing::loopback_http_settings();
}

base::JsonValue json(std::string_view text) {
  auto value = base::read_json(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value ? *value : base::JsonValue();
}

const JmapCredentials kPassword = JmapPassword{"alice", "pw"};

std::string session_json(const std::string& api, const std::string& others) {
  return R"({"primaryAccounts": {"urn:ietf:params:jmap:mail": "A1"}, "apiUrl": ")" + api +
         R"(", "downloadUrl": ")" + others +
         R"(/d/{accountId}/{blobId}/{name}?t={type}", "uploadUrl": ")" + others +
         R"(/u/{accountId}", "eventSourceUrl": ")" + others +
         R"(/es?types={types}&closeafter={closeafter}&ping={ping}", "state": "s1", "username": "alice",
             "capabilities": {"urn:ietf:params:jmap:mail": {}, "urn:ietf:params:jmap:core": {}}})";
}

TEST(JmapSession, ReadingTheResource) {
  const struct {
    const char* name;
    const char* json;
    std::optional<std::string> error;
  } cases[] = {
      {"no primary accounts and no apiUrl", R"({"x": 1})",
       "JMAP session has no primary mail account"},
      {"numeric account",
       R"({"primaryAccounts": {"urn:ietf:params:jmap:mail": 7}, "apiUrl": "/a"})",
       "JMAP session has no primary mail account"},
      {"not an object", "[]", "JMAP session has no primary mail account"},
      {"no apiUrl", R"({"primaryAccounts": {"urn:ietf:params:jmap:mail": "A"}})",
       "JMAP session has no apiUrl"},
      {"empty apiUrl and odd members",
       R"({"primaryAccounts": {"urn:ietf:params:jmap:mail": "A"}, "apiUrl": "", "state": 3, "capabilities": []})",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fields = parse_jmap_session(json(c.json));
    if (c.error) {
      EXPECT_EQ(fields.error(), net_error(NetErrorKind::Protocol, *c.error));
    } else {
      ASSERT_TRUE(fields.has_value());
      EXPECT_EQ(fields->account_id, "A");
      EXPECT_EQ(fields->state, "");
      EXPECT_TRUE(fields->capabilities.empty());
    }
  }
}

TEST(JmapSession, UrlsHeadersAndTemplates) {
  const ParsedUrl base = *parse_url("https://jmap.test:8443/session/res?x=1");
  EXPECT_EQ(absolute_session_url(base, "/api/"), "https://jmap.test:8443/api/");
  EXPECT_EQ(absolute_session_url(base, "api"), "https://jmap.test:8443/session/api");
  EXPECT_EQ(absolute_session_url(base, "//other.test/x"), "https://other.test/x");
  EXPECT_EQ(absolute_session_url(base, "http://Other.test/{x}"), "http://Other.test/{x}");
  EXPECT_EQ(absolute_session_url(base, ""), "");

  EXPECT_EQ(jmap_authorization(JmapPassword{"al:ice", ""}), "Basic YWw6aWNlOg==");
  EXPECT_EQ(jmap_authorization(JmapToken{"t/k+="}), "Bearer t/k+=");

  EXPECT_EQ(expand_url_template("/d/{accountId}/{blobId}/{name}?t={type}&z={other}",
                                {{"accountId", "A"},
                                 {"blobId", "b/1"},
                                 {"name", "my file.eml"},
                                 {"type", "message/rfc822"}}),
            "/d/A/b%2F1/my%20file.eml?t=message%2Frfc822&z={other}");

  HttpResponse forbidden{{}, std::string(2000, 'x'), "http://h/", 403};
  EXPECT_EQ(check_jmap_auth_status(forbidden).error(),
            net_error(NetErrorKind::Auth, "HTTP 403: " + std::string(500, 'x')));
  HttpResponse missing{{}, "gone", "http://h/", 404};
  EXPECT_TRUE(check_jmap_auth_status(missing).has_value());

  JmapSession session;
  session.account_id = "A";
  session.session_object = *json(R"({"accounts": {"A": {"accountCapabilities":
      {"urn:ietf:params:jmap:submission": {"submissionExtensions": {"dsn": []}}}}}})")
                                .as_object();
  EXPECT_TRUE(has_submission_extension(session, "DSN"));
  EXPECT_FALSE(has_submission_extension(session, "DSNX"));
  session.account_id = "B";
  EXPECT_FALSE(has_submission_extension(session, "DSN"));
}

TEST(JmapSession, FetchAtTheDiscoveryPathOrTheGivenOne) {
  FakeHttpServer server([](const FakeHttpRequest& r) {
    if (r.target == "/.well-known/jmap")
      return FakeHttpReply{301, "", "", {{"Location", "/jmap/session"}}, {}};
    if (r.target == "/jmap/session" || r.target == "/?q=1")
      return FakeHttpReply{200, "application/json", session_json("/api/", ""), {}, {}};
    if (r.target == "/forbidden")
      return FakeHttpReply{403, "text/plain", std::string(2000, 'y'), {}, {}};
    if (r.target == "/broken")
      return FakeHttpReply{500, "application/json", R"({"apiUrl": "/x"})", {}, {}};
    return FakeHttpReply{404, "text/html", "<html>no</html>", {}, {}};
  });
  for (const std::string path : {"", "/"}) {
    auto session = jmap_fetch_session(server.base() + path, kPassword, settings());
    ASSERT_TRUE(session.has_value()) << format_net_error(session.error());
    EXPECT_EQ(session->api_url, server.base() + "/api/");
    EXPECT_EQ(session->upload_url, server.base() + "/u/{accountId}");
    EXPECT_EQ(session->account_id, "A1");
    EXPECT_EQ(session->capabilities,
              (std::vector<std::string>{"urn:ietf:params:jmap:core", "urn:ietf:params:jmap:mail"}));
  }
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].target, "/.well-known/jmap");
  EXPECT_EQ(requests[1].header("Authorization"), "Basic YWxpY2U6cHc=");
  EXPECT_EQ(requests[1].header("Accept"), "application/json");

  EXPECT_TRUE(jmap_fetch_session(server.base() + "?q=1", kPassword, settings()).has_value());
  EXPECT_EQ(server.requests().back().target, "/?q=1");
  EXPECT_EQ(jmap_fetch_session(server.base() + "/forbidden", kPassword, settings()).error(),
            net_error(NetErrorKind::Auth, "HTTP 403: " + std::string(500, 'y')));
  EXPECT_EQ(jmap_fetch_session(server.base() + "/broken", kPassword, settings()).error(),
            net_error(NetErrorKind::Protocol, "JMAP session has no primary mail account"));
  auto html = jmap_fetch_session(server.base() + "/nothing", kPassword, settings());
  EXPECT_EQ(html.error().kind, NetErrorKind::Protocol);
  EXPECT_TRUE(html.error().text.starts_with("invalid JSON from " + server.base() + "/nothing: "))
      << html.error().text;

  HttpSettings strict = settings();
  strict.connection.allow_plaintext_auth = false;
  EXPECT_EQ(jmap_fetch_session(server.base(), kPassword, strict).error().kind,
            NetErrorKind::Plaintext);
}

// A session resource naming URLs at another origin: the password never goes there.
TEST(JmapSession, CredentialsGoOnlyToTheOriginOfTheSession) {
  FakeHttpServer elsewhere([](const FakeHttpRequest&) {
    return FakeHttpReply{200, "application/json", "{}", {}, {}};
  });
  const std::string other = elsewhere.base();
  FakeHttpServer server([&other](const FakeHttpRequest& r) {
    if (r.target == "/api-elsewhere")
      return FakeHttpReply{200, "application/json", session_json(other + "/api/", ""), {}, {}};
    return FakeHttpReply{200, "application/json", session_json("/api/", other), {}, {}};
  });
  const std::string refusal =
      "refusing to send credentials to " + other + ": the JMAP session came from " + server.base();
  EXPECT_EQ(jmap_fetch_session(server.base() + "/api-elsewhere", kPassword, settings()).error(),
            net_error(NetErrorKind::Protocol, refusal));

  auto session = jmap_fetch_session(server.base() + "/session", kPassword, settings());
  ASSERT_TRUE(session.has_value()) << format_net_error(session.error());
  EXPECT_EQ(jmap_upload(*session, "x", "message/rfc822").error(),
            net_error(NetErrorKind::Protocol, refusal));
  EXPECT_EQ(jmap_download(*session, "b", "m.eml", "message/rfc822").error(),
            net_error(NetErrorKind::Protocol, refusal));
  EXPECT_EQ(jmap_open_push(*session, {"Email"}, 60).error(),
            net_error(NetErrorKind::Protocol, refusal));
  session->api_url = other + "/api/";
  EXPECT_EQ(jmap_call(*session, {}).error(), net_error(NetErrorKind::Protocol, refusal));
  EXPECT_TRUE(elsewhere.requests().empty());

  // The same host under another name is another origin too.
  session->api_url = "http://localhost:" + std::to_string(server.port()) + "/api/";
  EXPECT_EQ(jmap_call(*session, {}).error().kind, NetErrorKind::Protocol);
  session->api_url = "";
  EXPECT_EQ(jmap_call(*session, {}).error().kind, NetErrorKind::InvalidInput);
}

}  // namespace
}  // namespace qm::net::jmap
