#include "net/jmap/submission.h"

#include <gtest/gtest.h>

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "net/testing/fake_http.h"

namespace qm::net::jmap {
namespace {

using smtp::DsnRequest;
using testing::FakeHttpReply;
using testing::FakeHttpRequest;
using testing::FakeHttpServer;

std::string text(const base::JsonValue& value) {
  return base::to_json(value).value_or("");
}

TEST(JmapSubmission, Arguments) {
  const DsnRequest headers_only{std::nullopt, true, false, true, true};
  const DsnRequest full{"m1@x", false, true, false, false};
  const JmapEnvelope envelope{"me@x", {"a+b=c@x", "j\xC3\xB6rg@x"}};
  const struct {
    const char* name;
    std::optional<JmapEnvelope> envelope;
    std::optional<DsnRequest> dsn;
    std::optional<std::pair<std::string, std::string>> move;
    std::string arguments;
  } cases[] = {
      {"no envelope: no request either", std::nullopt, headers_only, std::nullopt,
       R"({"create":{"s0":{"emailId":"E","identityId":"I"}}})"},
      {"envelope without request", envelope, std::nullopt, std::nullopt,
       R"({"create":{"s0":{"emailId":"E","envelope":{"mailFrom":{"email":"me@x"},"rcptTo":[{"email":"a+b=c@x"},{"email":"j)"
       "\xC3\xB6"
       R"(rg@x"}]},"identityId":"I"}}})"},
      {"headers only, no envelope id", JmapEnvelope{"me@x", {"a@x"}}, headers_only, std::nullopt,
       R"({"create":{"s0":{"emailId":"E","envelope":{"mailFrom":{"email":"me@x","parameters":{"RET":"HDRS"}},"rcptTo":[{"email":"a@x","parameters":{"NOTIFY":"SUCCESS,DELAY","ORCPT":"rfc822;a@x"}}]},"identityId":"I"}}})"},
      {"full with envelope id; xtext and non-ASCII recipients", envelope, full, std::nullopt,
       R"({"create":{"s0":{"emailId":"E","envelope":{"mailFrom":{"email":"me@x","parameters":{"ENVID":"m1@x","RET":"FULL"}},"rcptTo":[{"email":"a+b=c@x","parameters":{"NOTIFY":"FAILURE","ORCPT":"rfc822;a+2Bb+3Dc@x"}},{"email":"j)"
       "\xC3\xB6"
       R"(rg@x","parameters":{"NOTIFY":"FAILURE"}}]},"identityId":"I"}}})"},
      {"move with escaped ids", std::nullopt, std::nullopt,
       std::pair{std::string("d/~1"), std::string("s")},
       R"({"create":{"s0":{"emailId":"E","identityId":"I"}},"onSuccessUpdateEmail":{"#s0":{"keywords/$draft":null,"mailboxIds/d~1~01":null,"mailboxIds/s":true}}})"},
      {"move within one mailbox", std::nullopt, std::nullopt,
       std::pair{std::string("d"), std::string("d")},
       R"({"create":{"s0":{"emailId":"E","identityId":"I"}},"onSuccessUpdateEmail":{"#s0":{"keywords/$draft":null,"mailboxIds/d":true}}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(submission_arguments("I", "E", c.envelope, c.dsn, c.move)), c.arguments);
  }
}

// A JMAP server for one submission: upload, import, then `submission` as the answer to
// EmailSubmission/set; Email/set (the clean-up) is answered and recorded.
struct SubmissionServer {
  explicit SubmissionServer(std::string submission, bool dsn = true)
      : server([this](const FakeHttpRequest& r) { return answer(r); }),
        submission_answer(std::move(submission)) {
    session = testing::jmap_session_on(server);
    session.credentials = JmapPassword{"alice", "pw"};
    session.session_object =
        *base::read_json(
             dsn ? R"({"accounts": {"A": {"accountCapabilities": {"urn:ietf:params:jmap:submission":
                 {"submissionExtensions": {"dsn": []}}}}}})"
                 : "{}")
             ->as_object();
  }

  FakeHttpReply answer(const FakeHttpRequest& r) {
    if (r.target == "/up/A")
      return FakeHttpReply{200, "application/json", R"({"blobId": "B1"})", {}, {}};
    const std::string body = r.body;
    auto method = [&](std::string_view name) {
      return body.find("[\"" + std::string(name)) != std::string::npos;
    };
    if (method("Email/import"))
      return FakeHttpReply{
          200,
          "application/json",
          R"({"methodResponses": [["Email/import", {"created": {"i0": {"id": "E1"}}}, "c0"]]})",
          {},
          {}};
    if (method("EmailSubmission/set")) {
      if (submission_answer == "hang up") {
        FakeHttpReply silent;
        silent.hang_up = true;
        return silent;
      }
      return FakeHttpReply{
          200, "application/json", R"({"methodResponses": )" + submission_answer + "}", {}, {}};
    }
    if (method("Email/set"))
      return FakeHttpReply{200,
                           "application/json",
                           R"({"methodResponses": [["Email/set", {"destroyed": ["E1"]}, "c0"]]})",
                           {},
                           {}};
    return FakeHttpReply{400, "text/plain", "unexpected", {}, {}};
  }
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (const auto& r : server.requests()) {
      if (r.target == "/up/A") {
        out.push_back("upload");
        continue;
      }
      auto body = base::read_json(r.body);
      const auto& call = *(*body->find("methodCalls")->as_array())[0].as_array();
      out.push_back(*call[0].as_string() + " " + text(call[1]));
    }
    return out;
  }
  std::expected<JmapSubmissionResult, NetError> submit(std::string_view message) {
    return jmap_submit_message(session, "I", message, "drafts", "sent",
                               JmapEnvelope{"me@x", {"a@x"}});
  }

  FakeHttpServer server;
  std::string submission_answer;
  JmapSession session;
};

const char* const kMessage = "X-Quillmere-Submit-DSN: NOTIFY=SUCCESS\r\nSubject: s\r\n\r\nhi\r\n";

TEST(JmapSubmission, Success) {
  SubmissionServer s(R"([["EmailSubmission/set", {"created": {"s0": {"id": "S1"}}}, "c0"],
                         ["Email/set", {"updated": {"E1": null}}, "c0"]])");
  auto sent = s.submit(kMessage);
  ASSERT_TRUE(sent.has_value()) << format_net_error(sent.error());
  EXPECT_EQ(sent->email_id, "E1");
  EXPECT_EQ(sent->submission_id, "S1");
  EXPECT_EQ(s.server.requests()[0].body, "Subject: s\r\n\r\nhi\r\n");
  const auto calls = s.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(
      calls[1],
      R"(Email/import {"accountId":"A","emails":{"i0":{"blobId":"B1","keywords":{"$draft":true,"$seen":true},"mailboxIds":{"drafts":true}}}})");
  EXPECT_NE(calls[2].find(R"("parameters":{"NOTIFY":"SUCCESS","ORCPT":"rfc822;a@x"})"),
            std::string::npos)
      << calls[2];
}

TEST(JmapSubmission, WithoutTheDsnExtensionTheRequestIsDropped) {
  SubmissionServer s(R"([["EmailSubmission/set", {"created": {"s0": {"id": "S1"}}}, "c0"]])",
                     false);
  ASSERT_TRUE(s.submit(kMessage).has_value());
  EXPECT_EQ(s.calls()[2].find("parameters"), std::string::npos) << s.calls()[2];
}

// Once "s0" exists the message went out: reporting a failure would send it again.
TEST(JmapSubmission, ACreatedSubmissionIsASuccessWhateverElseTheAnswerSays) {
  const struct {
    const char* name;
    std::string answer;
    std::string id;
  } cases[] = {
      {"created without id", R"([["EmailSubmission/set", {"created": {"s0": {}}}, "c0"],
                                 ["Email/set", {"updated": {"E1": null}}, "c0"]])",
       ""},
      {"the move failed", R"([["EmailSubmission/set", {"created": {"s0": {"id": "S1"}}}, "c0"],
                              ["Email/set", {"notUpdated": {"E1": {"type": "invalidPatch"}}}, "c0"]])",
       "S1"},
      {"the implicit update answered with an error",
       R"([["EmailSubmission/set", {"created": {"s0": {"id": "S1"}}}, "c0"],
                              ["error", {"type": "serverFail"}, "c0"]])",
       "S1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SubmissionServer s(c.answer);
    auto sent = s.submit(kMessage);
    ASSERT_TRUE(sent.has_value()) << format_net_error(sent.error());
    EXPECT_EQ(sent->submission_id, c.id);
    EXPECT_EQ(s.calls().size(), 3u);
  }
}

// A refused submission takes its draft away again; an unknown outcome leaves it.
TEST(JmapSubmission, ARefusedSubmissionDestroysItsDraft) {
  const struct {
    const char* name;
    std::string answer;
    NetError error;
    bool destroyed;
  } cases[] = {
      {"refused entry",
       R"([["EmailSubmission/set", {"notCreated": {"s0": {"type": "forbiddenFrom"}}}, "c0"]])",
       jmap_error("forbiddenFrom", "s0: "), true},
      {"method error", R"([["error", {"type": "forbidden", "description": "no"}, "c0"]])",
       jmap_error("forbidden", "no"), true},
      {"nothing reported", R"([["EmailSubmission/set", {}, "c0"]])",
       net_error(NetErrorKind::Protocol, "EmailSubmission/set did not return an id"), true},
      {"connection lost", "hang up", closed_error(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SubmissionServer s(c.answer);
    auto sent = s.submit(kMessage);
    ASSERT_FALSE(sent.has_value());
    if (c.error.kind == NetErrorKind::Closed) {
      EXPECT_EQ(sent.error().kind, NetErrorKind::Closed) << format_net_error(sent.error());
    } else {
      EXPECT_EQ(sent.error(), c.error);
    }
    const auto calls = s.calls();
    if (c.destroyed) {
      ASSERT_EQ(calls.size(), 4u);
      EXPECT_EQ(calls[3], R"(Email/set {"accountId":"A","destroy":["E1"]})");
    } else {
      EXPECT_EQ(calls.size(), 3u);
    }
  }
}

}  // namespace
}  // namespace qm::net::jmap
