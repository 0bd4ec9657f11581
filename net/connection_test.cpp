#include "net/connection.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "model/account.h"
#include "net/server_config.h"
#include "net/testing/loopback_server.h"

namespace qm::net {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::read_line;
using testing::send_all;

ConnectOptions quick_options() {
  ConnectOptions o;
  o.connect_timeout = {5, 0};
  o.io_timeout = {5, 0};
  return o;
}

Connection connect_to(const LoopbackServer& server, const ConnectOptions& o = quick_options()) {
  auto c = open_connection("127.0.0.1", server.port(), false, o);
  EXPECT_TRUE(c.has_value()) << (c ? "" : format_net_error(c.error()));
  return c ? std::move(*c) : Connection{};
}

// A server that sends `parts` with a short pause between them, then closes.
LoopbackServer::Handler sends(std::vector<std::string> parts) {
  return [parts](int fd) {
    for (const auto& p : parts) {
      send_all(fd, p);
      std::this_thread::sleep_for(30ms);
    }
  };
}

TEST(ReadLine, LinesAndLimits) {
  const struct {
    std::vector<std::string> parts;
    size_t limit;
    std::optional<std::string> line;  // none: TooLarge
  } cases[] = {
      {{"\r\n"}, 2, ""},
      {{"ab\r\n"}, 2, "ab"},
      {{"ab\n"}, 2, "ab"},
      {{"a\rb\r\n"}, 3, "a\rb"},
      {{"abc"}, 2, std::nullopt},
      {{"abc\r\n"}, 2, std::nullopt},
      // A line of exactly the limit whose CR and LF arrive in separate reads.
      {{"abcd\r", "\n"}, 4, "abcd"},
      {{"abcd", "\r", "\n"}, 4, "abcd"},
      {{"ab", "cd", "\r\n"}, 4, "abcd"},
      {{"abcd\r", "x\n"}, 4, std::nullopt},
  };
  for (const auto& c : cases) {
    LoopbackServer server(sends(c.parts));
    Connection conn = connect_to(server);
    auto line = read_line_limited(conn, c.limit);
    if (c.line) {
      ASSERT_TRUE(line.has_value()) << c.parts[0] << ": " << format_net_error(line.error());
      EXPECT_EQ(*line, *c.line);
    } else {
      ASSERT_FALSE(line.has_value()) << c.parts[0];
      EXPECT_EQ(line.error(), net_error(NetErrorKind::TooLarge,
                                        "line longer than " + std::to_string(c.limit) + " bytes"));
    }
  }
}

TEST(ReadLine, ATooLongLineStaysUnreadAndCanBeReadWithALargerLimit) {
  LoopbackServer server(sends({"abcdef\r\nnext\r\n"}));
  Connection conn = connect_to(server);
  EXPECT_FALSE(read_line_limited(conn, 5).has_value());
  EXPECT_EQ(read_line_limited(conn, 6), "abcdef");
  EXPECT_EQ(read_line_limited(conn, 6), "next");
  EXPECT_EQ(read_line_limited(conn, 6).error(), closed_error());
}

TEST(ReadLine, LinesSpanningManyReadsAndTheBufferCompaction) {
  std::string big(40000, 'x');
  LoopbackServer server(sends({big + "\r\n", "tail\n"}));
  Connection conn = connect_to(server);
  EXPECT_EQ(read_line_limited(conn, 40000), big);
  EXPECT_EQ(read_line_limited(conn, 40000), "tail");
}

TEST(ReadLine, AnEndlessLineIsCutOffByTheLimit) {
  std::atomic<size_t> sent = 0;
  LoopbackServer server([&](int fd) {
    const std::string block(16384, 'a');
    for (int i = 0; i < 1000; ++i) {
      if (::send(fd, block.data(), block.size(), MSG_NOSIGNAL) <= 0) return;
      sent += block.size();
    }
  });
  Connection conn = connect_to(server);
  auto line = read_line_limited(conn, 65536);
  ASSERT_FALSE(line.has_value());
  EXPECT_EQ(line.error().kind, NetErrorKind::TooLarge);
  EXPECT_LT(conn.read_buffer.size(), 65536u + 2 * kReadStep);
  close_connection(conn);
}

TEST(ReadLine, ATricklingPeerIsCutOffByTheReadTimeout) {
  std::atomic<bool> finished = false;
  LoopbackServer server([&](int fd) {
    // One byte every 200 ms for ten seconds, never a line feed.
    for (int i = 0; i < 50; ++i) {
      if (::send(fd, "a", 1, MSG_NOSIGNAL) != 1) return;
      std::this_thread::sleep_for(200ms);
    }
    finished = true;
  });
  Connection conn = connect_to(server);
  ASSERT_TRUE(set_read_timeout(conn, Duration{1, 0}).has_value());
  auto line = read_line_limited(conn, 1 << 20);
  ASSERT_FALSE(line.has_value());
  EXPECT_EQ(line.error().kind, NetErrorKind::Timeout);
  EXPECT_FALSE(finished);
  close_connection(conn);
}

TEST(ReadBytes, ExactCountsAndBodiesToTheEnd) {
  {
    LoopbackServer server(sends({"hello", " world"}));
    Connection conn = connect_to(server);
    EXPECT_EQ(read_exact_bytes(conn, 7), "hello w");
    EXPECT_EQ(read_to_close(conn, 4), "orld");
  }
  {
    LoopbackServer server(sends({"12345"}));
    Connection conn = connect_to(server);
    EXPECT_EQ(read_to_close(conn, 4).error(),
              net_error(NetErrorKind::TooLarge, "body larger than 4 bytes"));
  }
  {
    LoopbackServer server(sends({"123"}));
    Connection conn = connect_to(server);
    EXPECT_EQ(read_exact_bytes(conn, 4).error(), closed_error());
  }
  {
    LoopbackServer server(sends({}));
    Connection conn = connect_to(server);
    EXPECT_EQ(read_to_close(conn, 0), "");
  }
}

TEST(ReadBytes, AResetConnectionIsClosed) {
  LoopbackServer server([](int fd) {
    read_line(fd);
    linger l{1, 0};  // close with a reset
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  });
  Connection conn = connect_to(server);
  ASSERT_TRUE(send_bytes(conn, "go\n").has_value());
  EXPECT_EQ(read_exact_bytes(conn, 10).error(), closed_error());
}

TEST(Connect, Failures) {
  EXPECT_EQ(open_connection("", 1, false, quick_options()).error(),
            net_error(NetErrorKind::InvalidInput, "empty host name"));

  uint16_t closed_port;
  {
    LoopbackServer server([](int) {});
    closed_port = server.port();
  }
  auto refused = open_connection("127.0.0.1", closed_port, false, quick_options());
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, NetErrorKind::Connect);
  EXPECT_TRUE(refused.error().text.starts_with("127.0.0.1:" + std::to_string(closed_port) +
                                               ": network error: "))
      << refused.error().text;

  ConnectOptions zero = quick_options();
  zero.connect_timeout = {0, 0};
  EXPECT_EQ(
      open_connection("127.0.0.1", closed_port, false, zero).error(),
      net_error(NetErrorKind::Connect, "127.0.0.1:" + std::to_string(closed_port) +
                                           ": network error: cannot set a 0 duration timeout"));

  LoopbackServer server([](int) {});
  ConnectOptions zero_io = quick_options();
  zero_io.io_timeout = {0, 0};
  EXPECT_EQ(open_connection("127.0.0.1", server.port(), false, zero_io).error(),
            net_error(NetErrorKind::Io, "cannot set a 0 duration timeout"));
}

TEST(Connect, BracketedIpv6Literal) {
  LoopbackServer server(sends({"hi\r\n"}), /*ipv6=*/true);
  if (server.port() == 0) GTEST_SKIP() << "no IPv6 loopback here";
  auto conn = open_connection("[::1]", server.port(), false, quick_options());
  ASSERT_TRUE(conn.has_value()) << format_net_error(conn.error());
  EXPECT_EQ(conn->host, "[::1]");
  EXPECT_EQ(read_line_limited(*conn, 100), "hi");
}

TEST(Connection, ClosedAndTimeoutStates) {
  LoopbackServer server(sends({"x"}));
  Connection conn = connect_to(server);
  EXPECT_TRUE(set_read_timeout(conn, Duration{0, 0}).has_value());
  EXPECT_EQ(conn.read_timeout, Duration::from_millis(1));
  EXPECT_TRUE(reset_read_timeout(conn).has_value());
  EXPECT_EQ(conn.read_timeout, Duration(5, 0));
  close_connection(conn);
  close_connection(conn);
  EXPECT_EQ(read_exact_bytes(conn, 1).error(), net_error(NetErrorKind::Io, "not connected"));
  EXPECT_EQ(send_bytes(conn, "x").error(), closed_error());
  EXPECT_EQ(set_read_timeout(conn, std::nullopt).error(), closed_error());
  EXPECT_EQ(start_tls(conn).error(), closed_error());
}

TEST(ServerConfig, CopiesTheSettingsAndTakesDefaultOptions) {
  model::ServerSettings s;
  s.host = "imap.example.org";
  s.port = 993;
  s.security = model::Security::StartTls;
  s.username = "ann";
  s.auth = "XOAUTH2";
  s.allow_plaintext_auth = true;
  const auto config = make_server_config(s, std::string("token"));
  EXPECT_EQ(config.credential, "token");
  EXPECT_EQ(config.host, "imap.example.org");
  EXPECT_EQ(config.port, 993);
  EXPECT_EQ(config.security, model::Security::StartTls);
  EXPECT_EQ(config.username, "ann");
  EXPECT_EQ(config.auth, "XOAUTH2");
  EXPECT_FALSE(config.options.allow_plaintext_auth);
  EXPECT_TRUE(config.options.use_system_roots);
  EXPECT_EQ(config.options.connect_timeout, Duration(30, 0));
  EXPECT_EQ(config.options.io_timeout, Duration(120, 0));
}

}  // namespace
}  // namespace qm::net
