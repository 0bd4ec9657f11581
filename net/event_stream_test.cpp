#include "net/event_stream.h"

#include <gtest/gtest.h>

#include <thread>

#include "net/http_stream.h"
#include "net/testing/loopback_server.h"
#include "net/testing/script_peer.h"

namespace qm::net {
namespace {

using namespace std::chrono_literals;

std::vector<ServerSentEvent> feed(EventStreamParser& p, std::vector<std::string> lines) {
  std::vector<ServerSentEvent> events;
  for (const auto& line : lines) {
    auto r = parse_event_line(p, line);
    EXPECT_TRUE(r.has_value()) << line;
    if (r && *r) events.push_back(**r);
  }
  return events;
}

TEST(EventStreamParser, Events) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::vector<ServerSentEvent> events;
  } cases[] = {
      {"comment", {": keep-alive", ""}, {}},
      {"two data lines", {"data: a", "data:b", ""}, {{"message", "a\nb", std::nullopt}}},
      {"type without data does not leak",
       {"event: ping", "", "data: x", ""},
       {{"message", "x", std::nullopt}}},
      {"empty data", {"data", ""}, {{"message", "", std::nullopt}}},
      {"typed with id", {"event: state", "id: 4", "data: {}", ""}, {{"state", "{}", "4"}}},
      {"empty id replaces", {"id: 4", "id", "data: x", ""}, {{"message", "x", ""}}},
      {"id with NUL is ignored",
       {"id: 4", std::string("id: a\0b", 7), "data: x", ""},
       {{"message", "x", "4"}}},
      {"byte order mark on the first line",
       {"\xEF\xBB\xBF"
        "data: x",
        ""},
       {{"message", "x", std::nullopt}}},
      {"byte order mark later stays",
       {"data: a",
        "\xEF\xBB\xBF"
        "data: x",
        ""},
       {{"message", "a", std::nullopt}}},
      {"names are case-sensitive", {"Data: x", ""}, {}},
      {"one blank only", {"data:  two", ""}, {{"message", " two", std::nullopt}}},
      {"bad UTF-8", {"data: \xff", ""}, {{"message", "\xEF\xBF\xBD", std::nullopt}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EventStreamParser p;
    EXPECT_EQ(feed(p, c.lines), c.events);
  }
}

TEST(EventStreamParser, RetryAndLimits) {
  EventStreamParser p;
  feed(p, {"retry: 2500"});
  EXPECT_EQ(p.retry, Duration::from_millis(2500));
  feed(p, {"retry: +5", "retry: 1x", "retry:", "retry: 99999999999999999999"});
  EXPECT_EQ(p.retry, Duration::from_millis(2500));
  const std::string half(524288, 'a');
  EXPECT_TRUE(parse_event_line(p, "data:" + half).has_value());
  EXPECT_TRUE(parse_event_line(p, "data:" + std::string(524287, 'b')).has_value());
  EXPECT_EQ(parse_event_line(p, "data:b").error(), net_error(NetErrorKind::TooLarge, "event data"));
}

HttpSettings stream_settings(const ConnectOptions& o) {
  HttpSettings s;
  s.connection = o;
  s.user_agent = "Quillmere-test";
  s.max_body = 1 << 20;
  return s;
}

TEST(HttpStream, EventsFromARealServer) {
  QM_REQUIRE_PEER(testing::kPython);
  testing::ScriptPeer peer("http_peer.py");
  ASSERT_TRUE(peer.started()) << peer.output();
  const HttpSettings settings = stream_settings(peer.options());
  auto stream = http_get_stream(settings, peer.https_base() + "/events?hold=0.6",
                                {{"Accept", "text/event-stream"}});
  ASSERT_TRUE(stream.has_value()) << format_net_error(stream.error());
  EXPECT_TRUE(stream->chunked);
  EventStreamParser parser;
  std::vector<ServerSentEvent> events;
  int empty_reads = 0;
  for (int i = 0; i < 200; ++i) {
    auto line = read_stream_line(*stream, Duration::from_millis(100));
    if (!line) {
      EXPECT_EQ(line.error(), closed_error());
      break;
    }
    if (!*line) {
      ++empty_reads;
      continue;
    }
    auto event = parse_event_line(parser, **line);
    ASSERT_TRUE(event.has_value());
    if (*event) events.push_back(**event);
  }
  EXPECT_GT(empty_reads, 0);
  EXPECT_EQ(parser.retry, Duration::from_millis(3000));
  EXPECT_EQ(events, (std::vector<ServerSentEvent>{{"state", "{\"a\":1}", "7"},
                                                  {"message", "one\ntwo", "7"},
                                                  {"message", "", "7"},
                                                  {"message", "last", "7"}}));

  auto forbidden = http_get_stream(settings, peer.https_base() + "/events-forbidden", {});
  ASSERT_FALSE(forbidden.has_value());
  EXPECT_EQ(format_net_error(forbidden.error()),
            "authentication failed: HTTP 403: no push for you");
  auto missing = http_get_stream(settings, peer.https_base() + "/status/404?body=none", {});
  EXPECT_EQ(missing.error(), http_error(404, "none"));
}

// A raw server that sends a response head and then `parts` with pauses between them.
testing::LoopbackServer::Handler streams(std::string head, std::vector<std::string> parts,
                                         std::chrono::milliseconds pause) {
  return [=](int fd) {
    while (testing::read_line(fd).size() > 2) {
    }
    testing::send_all(fd, head);
    for (const auto& part : parts) {
      std::this_thread::sleep_for(pause);
      testing::send_all(fd, part);
    }
  };
}

// The next line as text, or "<nothing>", or the error's message.
std::string next_line(HttpStream& s) {
  auto line = read_stream_line(s, Duration{5, 0});
  if (!line) return format_net_error(line.error());
  return *line ? **line : "<nothing>";
}

std::expected<HttpStream, NetError> open_raw(const testing::LoopbackServer& server) {
  return http_get_stream(stream_settings(ConnectOptions{}),
                         "http://127.0.0.1:" + std::to_string(server.port()) + "/", {});
}

TEST(HttpStream, ATimeoutInsideAChunkLosesNothing) {
  const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  testing::LoopbackServer server(
      streams(head, {"d\r\ndata: ab", "cdef\n\r\n8\r\ndata: x", "\n\r\n0\r\n\r\n"}, 300ms));
  auto stream = open_raw(server);
  ASSERT_TRUE(stream.has_value()) << format_net_error(stream.error());
  std::vector<std::string> lines;
  int nothing = 0;
  for (int i = 0; i < 100; ++i) {
    auto line = read_stream_line(*stream, Duration::from_millis(100));
    if (!line) {
      EXPECT_EQ(line.error(), closed_error());
      break;
    }
    if (*line) {
      lines.push_back(**line);
    } else {
      ++nothing;
    }
  }
  EXPECT_GT(nothing, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"data: abcdef", "data: x"}));
}

TEST(HttpStream, LineLimitsAndEmptyBodies) {
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  {
    // A line of exactly the limit whose CR and LF come in separate chunks.
    testing::LoopbackServer server(
        streams(chunked, {"5\r\nabcd\r\r\n", "1\r\n\n\r\n0\r\n\r\n"}, 50ms));
    auto stream = open_raw(server);
    ASSERT_TRUE(stream.has_value());
    stream->line_limit = 4;
    EXPECT_EQ(next_line(*stream), "abcd");
    EXPECT_EQ(next_line(*stream), "connection closed by the server");
  }
  {
    testing::LoopbackServer server(streams(chunked, {"6\r\nabcde\r\r\n1\r\n\n\r\n0\r\n\r\n"}, 0ms));
    auto stream = open_raw(server);
    ASSERT_TRUE(stream.has_value());
    stream->line_limit = 4;
    EXPECT_EQ(next_line(*stream), "response too large: line longer than 4 bytes");
  }
  {
    // A whole line inside one chunk is held to the limit too.
    testing::LoopbackServer server(streams(chunked, {"7\r\nabcdef\n\r\n0\r\n\r\n"}, 0ms));
    auto stream = open_raw(server);
    ASSERT_TRUE(stream.has_value());
    stream->line_limit = 4;
    EXPECT_EQ(next_line(*stream), "response too large: line longer than 4 bytes");
  }
  {
    testing::LoopbackServer server(streams(chunked, {"100001\r\n"}, 0ms));
    auto stream = open_raw(server);
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(next_line(*stream), "response too large: chunk of 1048577 bytes");
  }
  {
    testing::LoopbackServer server(streams(chunked, {"2\r\nab", "x\r\n"}, 0ms));
    auto stream = open_raw(server);
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(next_line(*stream), "protocol error: missing CRLF after chunk");
  }
  {
    testing::LoopbackServer server(
        streams("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", {}, 0ms));
    auto stream = open_raw(server);
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(next_line(*stream), "connection closed by the server");
  }
  {
    testing::LoopbackServer server(streams("HTTP/1.1 200 OK\r\n\r\n", {"one\r\ntwo\n"}, 0ms));
    auto stream = open_raw(server);
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(next_line(*stream), "one");
    EXPECT_EQ(next_line(*stream), "two");
    EXPECT_EQ(next_line(*stream), "connection closed by the server");
  }
}

}  // namespace
}  // namespace qm::net
