#include <gtest/gtest.h>

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "net/jmap/blob.h"
#include "net/jmap/mail_methods.h"
#include "net/jmap/request.h"
#include "net/testing/fake_http.h"

namespace qm::net::jmap {
namespace {

using testing::FakeHttpReply;
using testing::FakeHttpRequest;
using testing::FakeHttpServer;

base::JsonValue json(std::string_view text) {
  auto value = base::read_json(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value ? *value : base::JsonValue();
}

std::string text(const base::JsonValue& value) {
  return base::to_json(value).value_or("");
}

// A server that answers every API request with `answer` and records the calls.
struct Api {
  explicit Api(std::string answer, int status = 200)
      : server([answer, status](const FakeHttpRequest&) {
          return FakeHttpReply{status, "application/json", answer, {}, {}};
        }),
        session(testing::jmap_session_on(server)) {}
  // The arguments of the first call of the last request.
  std::string sent_arguments() const {
    const auto body = json(server.requests().back().body);
    return text((*body.find("methodCalls")->as_array())[0].as_array()->at(1));
  }
  FakeHttpServer server;
  JmapSession session;
};

std::string answer(const std::string& name, const std::string& arguments,
                   const std::string& id = "c0") {
  return R"({"methodResponses": [[")" + name + "\", " + arguments + ", \"" + id + "\"]]}";
}

TEST(JmapRequest, Capabilities) {
  auto using_of = [](std::vector<std::string> names) {
    std::vector<MethodCall> calls;
    for (auto& n : names) calls.push_back(new_method_call(n, base::JsonObject{}, "c"));
    return text(*jmap_request_body(calls).find("using"));
  };
  const std::string core = R"(["urn:ietf:params:jmap:core","urn:ietf:params:jmap:mail"])";
  const std::string sub =
      R"(["urn:ietf:params:jmap:core","urn:ietf:params:jmap:mail","urn:ietf:params:jmap:submission"])";
  EXPECT_EQ(using_of({"Email/get"}), core);
  EXPECT_EQ(using_of({"Identity/get", "EmailSubmission/set"}), sub);
  EXPECT_EQ(using_of({"Identity", "EmailSubmissionX/get"}), core);
  EXPECT_EQ(text(jmap_request_body(
                {new_method_call("Email/get", base::JsonObject{{"ids", nullptr}}, "c0")})),
            R"({"methodCalls":[["Email/get",{"ids":null},"c0"]],"using":)" + core + "}");
}

TEST(JmapRequest, Answers) {
  const struct {
    const char* name;
    int status;
    std::string body;
    std::expected<size_t, NetError> responses;
  } cases[] = {
      {"problem details", 400,
       R"({"type": "urn:ietf:params:jmap:error:notRequest", "detail": "bad"})",
       std::unexpected(jmap_error("urn:ietf:params:jmap:error:notRequest", "bad"))},
      {"HTML failure", 400, "<html>" + std::string(600, 'h'),
       std::unexpected(http_error(400, "<html>" + std::string(494, 'h')))},
      {"no methodResponses", 200, R"({"sessionState": "x"})",
       std::unexpected(net_error(NetErrorKind::Protocol, "JMAP response without methodResponses"))},
      {"odd entries dropped", 200,
       R"({"methodResponses": [["a", {}, "c0"], ["b", {}, 7], "x", ["c", null, "c1", 9], ["d"]]})",
       2},
      {"empty", 200, R"({"methodResponses": []})", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = read_jmap_api_response(
        HttpResponse{{}, c.body, "http://h/api/", static_cast<uint16_t>(c.status)});
    if (c.responses) {
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(read->size(), *c.responses);
    } else {
      EXPECT_EQ(read.error(), c.responses.error());
    }
  }
  EXPECT_EQ(read_jmap_api_response(HttpResponse{{}, "nope", "http://h/api/", 200}).error().kind,
            NetErrorKind::Protocol);
}

TEST(JmapRequest, OneCall) {
  const struct {
    const char* name;
    std::string body;
    std::expected<std::string, NetError> arguments;
  } cases[] = {
      {"other name accepted", answer("Other/get", R"({"x": 1})"), R"({"x":1})"},
      {"error without description", answer("error", R"({"type": "cannotCalculateChanges"})"),
       std::unexpected(jmap_error("cannotCalculateChanges", ""))},
      {"error without type", answer("error", "{}"), std::unexpected(jmap_error("unknown", ""))},
      {"no c0", answer("Email/get", "{}", "c1"),
       std::unexpected(net_error(NetErrorKind::Protocol, "no response to Email/get"))},
      {"numeric call id", R"({"methodResponses": [["Email/get", {}, 0]]})",
       std::unexpected(net_error(NetErrorKind::Protocol, "no response to Email/get"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Api api(c.body);
    auto result = jmap_call_method(api.session, "Email/get", base::JsonObject{});
    if (c.arguments) {
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(text(*result), *c.arguments);
    } else {
      EXPECT_EQ(result.error(), c.arguments.error());
    }
  }
  Api api(answer("Email/get", "{}"));
  ASSERT_TRUE(jmap_call_method(api.session, "Email/get",
                               with_account_id("A", base::JsonObject{{"accountId", "old"}})));
  const auto request = api.server.requests().back();
  EXPECT_EQ(request.header("Authorization"), "Bearer tok");
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  EXPECT_EQ(api.sent_arguments(), R"({"accountId":"A"})");
}

TEST(JmapMailMethods, ReadingRecords) {
  const auto boxes = json(R"([{"id": "m1", "name": "Inbox", "role": "inbox", "parentId": null,
      "sortOrder": -1, "totalEmails": 3, "isSubscribed": "false"}, {"id": 5}, "x",
      {"id": "m2", "sortOrder": 2.5, "isSubscribed": false, "parentId": "m1"}])");
  std::vector<JmapMailbox> read;
  for (const auto& e : *boxes.as_array()) {
    if (auto m = read_jmap_mailbox(e)) read.push_back(*m);
  }
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], (JmapMailbox{"m1", "Inbox", std::nullopt, "inbox", 0, 3, 0, true}));
  EXPECT_EQ(read[1], (JmapMailbox{"m2", "", "m1", std::nullopt, 0, 0, 0, false}));

  const JmapQueryResult q = read_jmap_query_result(json(R"({"ids": ["a", 1, "b"], "total": -1})"));
  EXPECT_EQ(q.ids, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(q.position, 0u);
  EXPECT_EQ(q.total, std::nullopt);
  const JmapChanges ch = read_jmap_changes(json(R"({"created": [1, "x"], "newState": "n"})"));
  EXPECT_EQ(ch.created, std::vector<std::string>{"x"});
  EXPECT_FALSE(ch.has_more_changes);

  const JmapSetResult set = read_jmap_set_result(json(R"({"updated": {"b": null, "a": {}},
      "destroyed": ["b", "a"], "notCreated": {"k": {}}})"));
  EXPECT_EQ(set.updated, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(set.destroyed, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(set.not_created.at("k"), (SetErrorEntry{"k", "unknown", ""}));
  EXPECT_TRUE(read_jmap_set_result(json(R"({"updated": null})")).updated.empty());

  const struct {
    const char* role;
    std::optional<model::FolderRole> folder;
  } roles[] = {{"Sent", model::FolderRole::SentItems},
               {"INBOX", model::FolderRole::Inbox},
               {"trash", model::FolderRole::DeletedItems},
               {"junk", model::FolderRole::JunkEmail},
               {"", std::nullopt},
               {"important", std::nullopt}};
  for (const auto& r : roles) EXPECT_EQ(jmap_role_to_folder_role(r.role), r.folder) << r.role;
}

TEST(JmapMailMethods, ArgumentsSent) {
  {
    Api api(answer("Email/set", "{}"));
    ASSERT_TRUE(jmap_email_set(api.session, {}, {}, {}));
    EXPECT_EQ(api.sent_arguments(), R"({"accountId":"A"})");
  }
  {
    Api api(answer("Email/changes", R"({"hasMoreChanges": true})"));
    auto changes = jmap_changes(api.session, "Email", "s1", std::nullopt);
    ASSERT_TRUE(changes.has_value());
    EXPECT_TRUE(changes->has_more_changes);
    EXPECT_EQ(api.sent_arguments(), R"({"accountId":"A","sinceState":"s1"})");
  }
  {
    Api api(answer("Email/get", R"({"list": [{"id": "e"}, 3], "state": "9"})"));
    auto got = jmap_email_get(api.session, {}, {"id", "blobId"});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->emails.size(), 2u);
    EXPECT_EQ(got->state, "9");
    EXPECT_EQ(api.sent_arguments(), R"({"accountId":"A","ids":[],"properties":["id","blobId"]})");
  }
  {
    Api api(answer("Email/query", R"({"ids": ["x"], "position": 500, "total": 501})"));
    auto q = jmap_email_query(api.session, base::JsonObject{{"inMailbox", "m1"}}, base::JsonArray{},
                              500, 500);
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->total, 501u);
    EXPECT_EQ(
        api.sent_arguments(),
        R"({"accountId":"A","calculateTotal":true,"filter":{"inMailbox":"m1"},"limit":500,"position":500,"sort":[]})");
  }
}

TEST(JmapMailMethods, Import) {
  const struct {
    const char* name;
    std::string arguments;
    std::expected<std::string, NetError> id;
  } cases[] = {
      {"created", R"({"created": {"i0": {"id": "E1"}}})", "E1"},
      {"over quota", R"({"notCreated": {"i0": {"type": "overQuota", "description": "full"}}})",
       std::unexpected(jmap_error("overQuota", "i0: full"))},
      {"notCreated before notUpdated, smallest id first",
       R"({"notUpdated": {"a": {"type": "x"}}, "notCreated": {"k2": {"type": "t2"}, "k10": {"type": "t10"}}})",
       std::unexpected(jmap_error("t10", "k10: "))},
      {"no id", R"({"created": {"i0": {}}})",
       std::unexpected(net_error(NetErrorKind::Protocol, "Email/import did not return an id"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Api api(answer("Email/import", c.arguments));
    EXPECT_EQ(jmap_email_import(api.session, "B1", {"m1", "m1"}, {"$seen"}), c.id);
    EXPECT_EQ(
        api.sent_arguments(),
        R"({"accountId":"A","emails":{"i0":{"blobId":"B1","keywords":{"$seen":true},"mailboxIds":{"m1":true}}}})");
  }
}

TEST(JmapBlobs, UploadAndDownload) {
  FakeHttpServer server([](const FakeHttpRequest& r) {
    if (r.target == "/up/A")
      return FakeHttpReply{201, "application/json", R"({"blobId": "B/1", "size": 3})", {}, {}};
    if (r.target.starts_with("/down/A/B%2F1/"))
      return FakeHttpReply{200, "message/rfc822", "\r\nbytes", {}, {}};
    if (r.target.starts_with("/down/A/empty/"))
      return FakeHttpReply{200, "message/rfc822", "", {}, {}};
    return FakeHttpReply{404, "text/plain", "no such blob", {}, {}};
  });
  JmapSession session = testing::jmap_session_on(server);
  EXPECT_EQ(jmap_upload(session, std::string("a\0b", 3), "message/rfc822"), "B/1");
  EXPECT_EQ(server.requests().back().body, std::string("a\0b", 3));
  EXPECT_EQ(server.requests().back().header("Content-Type"), "message/rfc822");
  EXPECT_EQ(jmap_download(session, "B/1", "n\xC3\xA4me 1.eml", "message/rfc822"), "\r\nbytes");
  EXPECT_EQ(server.requests().back().target,
            "/down/A/B%2F1/n%C3%A4me%201.eml?type=message%2Frfc822");
  EXPECT_EQ(jmap_download(session, "empty", "m.eml", "message/rfc822"), "");
  EXPECT_EQ(jmap_download(session, "gone", "m.eml", "message/rfc822").error(),
            http_error(404, "no such blob"));

  FakeHttpServer numeric([](const FakeHttpRequest&) {
    return FakeHttpReply{200, "application/json", R"({"blobId": 7})", {}, {}};
  });
  EXPECT_EQ(jmap_upload(testing::jmap_session_on(numeric), "x", "message/rfc822").error(),
            net_error(NetErrorKind::Protocol, "upload response without blobId"));
}

}  // namespace
}  // namespace qm::net::jmap
