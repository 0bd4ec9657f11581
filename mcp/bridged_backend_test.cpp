#include "mcp/bridged_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "mcp/testing/fake_control_server.h"
#include "mcp/testing/json_text.h"
#include "net/testing/loopback_server.h"

namespace qm::mcp {
namespace {

using base::JsonObject;
using base::JsonValue;
using testing::compact;
using testing::FakeControlServer;
using testing::json;

std::string outcome_text(const std::expected<JsonValue, std::string>& outcome) {
  return outcome ? compact(*outcome) : "error: " + outcome.error();
}

// A port on loopback where nothing listens.
uint16_t closed_port() {
  uint16_t port = 0;
  {
    net::testing::LoopbackServer probe([](int) {});
    port = probe.port();
  }
  return port;
}

TEST(BridgedBackendTest, RequestsCarryRisingIdsAcrossReconnections) {
  FakeControlServer server;
  server.add_result(json(R"({"a":1})"));
  server.add_reply([](const JsonValue&) { return FakeControlServer::kClose; });
  server.add_result(json("2"));
  auto bridge = connect_bridge(server.address());
  ASSERT_TRUE(bridge) << bridge.error();
  EXPECT_EQ(outcome_text((*bridge)->run_command("mail.reply", json(R"({"x":1})"))), R"({"a":1})");
  EXPECT_EQ(outcome_text((*bridge)->query("status", json("{}"))),
            "error: the app closed the control connection");
  EXPECT_FALSE((*bridge)->channel().connected());
  EXPECT_EQ(outcome_text((*bridge)->query("reading_header",
                                          json(R"({"item":4,"id":99,"cmd":"x","what":"y"})"))),
            "2");
  EXPECT_EQ(server.connections(), 2);
  EXPECT_EQ(
      server.requests(),
      (std::vector<std::string>{R"({"cmd":"run","command":"mail.reply","id":1,"params":{"x":1}})",
                                R"({"cmd":"query","id":2,"what":"status"})",
                                R"({"cmd":"query","id":3,"item":4,"what":"reading_header"})"}));
}

TEST(BridgedBackendTest, AnswerChecks) {
  const struct {
    const char* name;
    FakeControlServer::Reply reply;
    const char* outcome;
    bool stays_connected;
  } cases[] = {
      {"ok without result",
       [](const JsonValue& id) { return "{\"id\":" + testing::id_text(id) + ",\"ok\":true}\n"; },
       "null", true},
      {"not ok without error",
       [](const JsonValue& id) { return "{\"id\":" + testing::id_text(id) + ",\"ok\":false}\n"; },
       "error: the app reported an error without a message", true},
      {"ok missing",
       [](const JsonValue& id) {
         return "{\"id\":" + testing::id_text(id) + ",\"result\":5,\"error\":\"busy\"}\n";
       },
       "error: busy", true},
      {"ok not a boolean",
       [](const JsonValue& id) {
         return "{\"id\":" + testing::id_text(id) + ",\"ok\":1,\"error\":\"busy\"}\n";
       },
       "error: busy", true},
      {"last line without a line feed, then closed",
       [](const JsonValue& id) {
         return "{\"id\":" + testing::id_text(id) + ",\"ok\":true,\"result\":7}" +
                FakeControlServer::kClose;
       },
       "7", true},
      {"id as a string",
       [](const JsonValue&) { return std::string("{\"id\":\"1\",\"ok\":true}\n"); },
       "error: the app answered request 1 with id \"1\"", false},
      {"id missing", [](const JsonValue&) { return std::string("{\"ok\":true}\n"); },
       "error: the app answered request 1 with id null", false},
      {"answer not an object", [](const JsonValue&) { return std::string("[1]\n"); },
       "error: the app answered request 1 with id null", false},
      {"garbage", [](const JsonValue&) { return std::string("{\"id\":1,\n"); },
       "error: the app sent invalid JSON: EOF while parsing a value at line 2 column 0", false},
      {"closed", [](const JsonValue&) { return std::string(FakeControlServer::kClose); },
       "error: the app closed the control connection", false},
  };
  for (const auto& c : cases) {
    FakeControlServer server;
    server.add_reply(c.reply);
    server.add_result(json(R"("next")"));
    auto bridge = connect_bridge(server.address());
    ASSERT_TRUE(bridge) << bridge.error();
    EXPECT_EQ(outcome_text((*bridge)->query("status", JsonObject{})), c.outcome) << c.name;
    if (std::string_view(c.name).starts_with("last line")) continue;  // the app hung up after it
    EXPECT_EQ((*bridge)->channel().connected(), c.stays_connected) << c.name;
    // The next request works, on a new connection where the last one was dropped.
    EXPECT_EQ(outcome_text((*bridge)->query("status", JsonObject{})), R"("next")") << c.name;
    EXPECT_EQ(server.connections(), c.stays_connected ? 1 : 2) << c.name;
    EXPECT_NE(server.requests().back().find("\"id\":2"), std::string::npos) << c.name;
  }
}

TEST(BridgedBackendTest, AnswerOverTheSizeCap) {
  FakeControlServer server;
  server.add_reply([](const JsonValue& id) {
    return "{\"id\":" + testing::id_text(id) + ",\"ok\":true,\"result\":\"" +
           std::string(100, 'x') + "\"}\n";
  });
  server.add_reply([](const JsonValue& id) {
    // Exactly at the cap before its line feed.
    std::string line = "{\"id\":" + testing::id_text(id) + ",\"ok\":true,\"result\":\"\"}";
    line.insert(line.size() - 1, 64 - line.size(), ' ');
    return line + "\n";
  });
  ControlChannel channel(server.address(), std::chrono::seconds(5), 64);
  EXPECT_EQ(outcome_text(channel.request(JsonObject{{"cmd", "query"}})),
            "error: the app's answer is larger than 64 bytes");
  EXPECT_FALSE(channel.connected());
  EXPECT_EQ(outcome_text(channel.request(JsonObject{{"cmd", "query"}})), R"("")");
}

TEST(BridgedBackendTest, LateAnswerIsNeverTakenForTheNextOne) {
  FakeControlServer server;
  server.add_reply([](const JsonValue& id) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return "{\"id\":" + testing::id_text(id) + ",\"ok\":true,\"result\":\"late\"}\n";
  });
  server.add_result(json(R"("second")"));
  ControlChannel channel(server.address(), std::chrono::milliseconds(100));
  auto first = channel.request(JsonObject{{"cmd", "query"}});
  ASSERT_FALSE(first);
  EXPECT_TRUE(first.error().starts_with("no answer from the app: ")) << first.error();
  channel.set_read_timeout(std::chrono::seconds(5));
  EXPECT_EQ(outcome_text(channel.request(JsonObject{{"cmd", "query"}})), R"("second")");
}

TEST(BridgedBackendTest, ConnectFailures) {
  const std::string refused = "127.0.0.1:" + std::to_string(closed_port());
  auto bridge = connect_bridge(refused);
  ASSERT_FALSE(bridge);
  EXPECT_EQ(bridge.error(), "cannot connect to the Quillmere control channel at " + refused +
                                ": Connection refused (os error 111)");
  for (const char* address : {"nonsense", "127.0.0.1:", "127.0.0.1:99999", "127.0.0.1:x1"}) {
    auto bad = connect_bridge(address);
    ASSERT_FALSE(bad) << address;
    EXPECT_TRUE(bad.error().starts_with(std::string("bad address `") + address + "`: "))
        << bad.error();
  }
}

TEST(BridgedBackendTest, ConnectsOverIpv6) {
  net::testing::LoopbackServer v6(
      [](int fd) {
        net::testing::read_line(fd);
        net::testing::send_all(fd, "{\"id\":1,\"ok\":true,\"result\":\"v6\"}\n");
      },
      true);
  if (v6.port() == 0) GTEST_SKIP() << "no IPv6 loopback";
  auto bridge = connect_bridge("[::1]:" + std::to_string(v6.port()));
  ASSERT_TRUE(bridge) << bridge.error();
  EXPECT_EQ(outcome_text((*bridge)->query("status", JsonObject{})), R"("v6")");
}

TEST(BridgedBackendTest, BodiesAndFolders) {
  FakeControlServer server;
  server.add_error(
      "unknown query `body` (list_rows, folder_rows, status, selection, composes, "
      "compose, reading_header, ui, commands)");
  server.add_result(json(R"({"text":"Hello"})"));
  server.add_result(json(R"("Plain")"));
  server.add_result(json(R"({"text":5})"));
  server.add_error("no message with id 3");
  server.add_result(json(
      R"([{"kind":"FavoritesHeader","name":"Favorites"},{"kind":"Favorite","id":5,"name":"Inbox"},)"
      R"({"kind":"AccountRoot","name":"me@example.com"},{"kind":"Folder","id":5,"depth":1,"name":"Inbox"},)"
      R"({"kind":"Folder","id":6,"depth":2,"name":"Projects"},{"kind":"Folder","id":null,"depth":2,"name":"Bad"},)"
      R"({"kind":"Folder","id":7,"depth":1,"name":"Sent Items"},7,)"
      R"({"kind":"AccountRoot","name":"other"},{"kind":"Folder","id":9,"depth":3,"name":"Deep"},)"
      R"({"kind":"Folder","id":10,"name":"NoDepth"}])"));
  auto bridge = connect_bridge(server.address());
  ASSERT_TRUE(bridge) << bridge.error();
  BridgedBackend& backend = **bridge;
  using Body = std::expected<std::optional<std::string>, std::string>;
  EXPECT_EQ(backend.read_body(3), Body(std::nullopt));
  EXPECT_EQ(backend.read_body(3), Body("Hello"));
  EXPECT_EQ(backend.read_body(3), Body("Plain"));
  EXPECT_EQ(backend.read_body(3), Body(std::nullopt));
  EXPECT_EQ(backend.read_body(3), Body(std::unexpect, "no message with id 3"));
  auto folders = backend.all_folders();
  ASSERT_TRUE(folders) << folders.error();
  EXPECT_EQ(*folders, (std::vector<FolderEntry>{{5, "Inbox", "Inbox", ""},
                                                {6, "Projects", "Inbox\\Projects", ""},
                                                {7, "Sent Items", "Sent Items", ""},
                                                {9, "Deep", "Deep", ""},
                                                {10, "NoDepth", "NoDepth", ""}}));
  EXPECT_EQ(server.requests()[0], R"({"cmd":"query","id":1,"item":3,"what":"body"})");
  EXPECT_EQ(server.requests().back(), R"({"cmd":"query","id":6,"what":"folder_rows"})");
  EXPECT_TRUE(backend.take_notices().empty());
  EXPECT_EQ(backend.describe(), "bridged: running app at " + server.address());
}

}  // namespace
}  // namespace qm::mcp
