#include "net/jmap/push.h"

#include <gtest/gtest.h>

#include "net/testing/fake_http.h"

namespace qm::net::jmap {
namespace {

using testing::FakeHttpReply;
using testing::FakeHttpRequest;
using testing::FakeHttpServer;

JmapSession session_for(const FakeHttpServer& server, std::string event_source) {
  JmapSession s = testing::jmap_session_on(server);
  s.event_source_url = std::move(event_source);
  return s;
}

TEST(JmapPush, Urls) {
  FakeHttpServer server([](const FakeHttpRequest&) { return FakeHttpReply{}; });
  const JmapSession session =
      session_for(server, server.base() + "/es?types={types}&closeafter={closeafter}&ping={ping}");
  EXPECT_EQ(jmap_push_url(session, {"Email", "Mailbox"}, 60),
            server.base() + "/es?types=Email%2CMailbox&closeafter=no&ping=60");
  EXPECT_EQ(jmap_push_url(session, {}, 5), server.base() + "/es?types=%2A&closeafter=no&ping=5");
  EXPECT_EQ(jmap_open_push(session_for(server, "   "), {"Email"}, 60).error(),
            net_error(NetErrorKind::Unsupported, "JMAP push (no eventSourceUrl)"));
  EXPECT_TRUE(server.requests().empty());
}

TEST(JmapPush, ContentTypes) {
  const struct {
    const char* type;
    std::optional<std::string> refused;
  } cases[] = {
      {"Text/Event-Stream; charset=utf-8", std::nullopt},
      {"application/json", "application/json"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    FakeHttpServer server([&c](const FakeHttpRequest&) {
      return FakeHttpReply{200, c.type, "", {}, {{0, "data: x\n\n"}}};
    });
    auto stream = jmap_open_push(session_for(server, server.base() + "/es"), {"Email"}, 60);
    if (c.refused) {
      EXPECT_EQ(stream.error(),
                net_error(NetErrorKind::Protocol,
                          "not an event stream (Content-Type `" + *c.refused + "`)"));
    } else {
      ASSERT_TRUE(stream.has_value()) << format_net_error(stream.error());
    }
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    EXPECT_EQ(request.header("Accept"), "text/event-stream");
    EXPECT_EQ(request.header("Cache-Control"), "no-cache");
  }
}

TEST(JmapPush, EventsUntilTheStreamEnds) {
  const std::string state =
      R"({"@type": "StateChange", "changed": {"A": {"Email": "e2", "Mailbox": "m1"}}})";
  FakeHttpServer server([&state](const FakeHttpRequest&) {
    return FakeHttpReply{200,
                         "text/event-stream",
                         "",
                         {},
                         {{0, ": hello\n\nevent: ping\ndata: {}\n\n"},
                          {0, "event: state\ndata: " + state + "\n\n"},
                          {400, "data: a\ndata: b\n\n"}}};
  });
  auto stream = jmap_open_push(session_for(server, server.base() + "/es"), {"Email"}, 60);
  ASSERT_TRUE(stream.has_value()) << format_net_error(stream.error());
  auto ping = next_push_event(*stream, Duration{2, 0});
  ASSERT_TRUE(ping.has_value() && ping->has_value());
  EXPECT_EQ((*ping)->event, "ping");
  auto change = next_push_event(*stream, Duration{2, 0});
  ASSERT_TRUE(change.has_value() && change->has_value());
  EXPECT_EQ((*change)->event, "state");
  EXPECT_EQ(parse_push_state_change((*change)->data),
            (StateChanges{{"A", {{"Email", "e2"}, {"Mailbox", "m1"}}}}));
  // The last event is 400 ms away: a zero and a short wait give nothing, and lose nothing.
  EXPECT_EQ(next_push_event(*stream, Duration{0, 0}), std::nullopt);
  EXPECT_EQ(next_push_event(*stream, Duration::from_millis(50)), std::nullopt);
  auto last = next_push_event(*stream, Duration{3, 0});
  ASSERT_TRUE(last.has_value() && last->has_value());
  EXPECT_EQ((*last)->data, "a\nb");
  EXPECT_EQ(next_push_event(*stream, Duration{3, 0}).error(), closed_error());
}

TEST(JmapPush, StateChanges) {
  const struct {
    const char* data;
    std::optional<StateChanges> changes;
  } cases[] = {
      {R"({"@type": "StateChange", "changed": {"A": {"Email": "s", "Mailbox": 3}, "B": "x"}})",
       StateChanges{{"A", {{"Email", "s"}}}}},
      {R"({"changed": {"A": {"Mailbox": 3}}})", StateChanges{{"A", {}}}},
      {R"({"@type": 5, "changed": {}})", StateChanges{}},
      {R"({"@type": "statechange", "changed": {"A": {"Email": "s"}}})", std::nullopt},
      {R"({"@type": "StateChange"})", std::nullopt},
      {R"({"changed": {}} {"changed": {}})", std::nullopt},
      {"[]", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(parse_push_state_change(c.data), c.changes);
  }
}

}  // namespace
}  // namespace qm::net::jmap
