#include "mcp/protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/json_value_reader.h"
#include "mcp/testing/fake_backend.h"

namespace qm::mcp {
namespace {

struct LineCase {
  const char* name;
  std::string line;
  std::optional<std::string> answer;  // none: nothing is written
};

std::string nested_arrays(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

const std::string kPing = R"("jsonrpc":"2.0","method":"ping")";

class ProtocolLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProtocolLines, AnswerExactly) {
  testing::FakeBackend backend;
  EXPECT_EQ(handle_mcp_line(backend, GetParam().line), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Framing, ProtocolLines,
    ::testing::Values(
        LineCase{"Empty", "", std::nullopt}, LineCase{"Blanks", " \t\r ", std::nullopt},
        LineCase{"UnicodeBlanks", "\u3000\u2028 ", std::nullopt},
        LineCase{"TrailingCarriageReturn", "{\"id\":1," + kPing + "}\r",
                 R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        LineCase{
            "NotUtf8", "{\"id\":1,\"x\":\"\xC3\x28\"}",
            R"({"error":{"code":-32700,"message":"parse error: the line is not UTF-8"},"id":null,"jsonrpc":"2.0"})"},
        LineCase{
            "ByteOrderMark", "\xEF\xBB\xBF{}",
            R"({"error":{"code":-32700,"message":"parse error: expected value at line 1 column 1"},"id":null,"jsonrpc":"2.0"})"},
        LineCase{
            "TwoValues", "  {} {}",
            R"({"error":{"code":-32700,"message":"parse error: trailing characters at line 1 column 4"},"id":null,"jsonrpc":"2.0"})"},
        LineCase{
            "Depth127", nested_arrays(127),
            R"([{"error":{"code":-32600,"message":"a message must be a JSON object"},"id":null,"jsonrpc":"2.0"}])"},
        LineCase{
            "Depth128", nested_arrays(128),
            R"({"error":{"code":-32700,"message":"parse error: recursion limit exceeded at line 1 column 128"},"id":null,"jsonrpc":"2.0"})"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Batches, ProtocolLines,
    ::testing::Values(
        LineCase{"Empty", "[]",
                 R"({"error":{"code":-32600,"message":"empty batch"},"id":null,"jsonrpc":"2.0"})"},
        LineCase{
            "Scalar", "[1]",
            R"([{"error":{"code":-32600,"message":"a message must be a JSON object"},"id":null,"jsonrpc":"2.0"}])"},
        LineCase{"OnlyNotifications",
                 "[{" + kPing + "},{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}]",
                 std::nullopt},
        LineCase{
            "RequestNotificationRequest",
            "[{\"id\":\"a\"," + kPing + "},{" + kPing + "},{\"id\":2," + kPing + "}]",
            R"([{"id":"a","jsonrpc":"2.0","result":{}},{"id":2,"jsonrpc":"2.0","result":{}}])"},
        LineCase{"ClientResponse", R"([{"id":5,"result":{}},{"id":6,"error":{}}])", std::nullopt}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Validation, ProtocolLines,
    ::testing::Values(
        LineCase{"NotificationPing", "{" + kPing + "}", std::nullopt},
        LineCase{
            "NullId", "{\"id\":null," + kPing + "}",
            R"({"error":{"code":-32600,"message":"`id` must be a string or a number"},"id":null,"jsonrpc":"2.0"})"},
        LineCase{
            "ObjectId", "{\"id\":{}," + kPing + "}",
            R"({"error":{"code":-32600,"message":"`id` must be a string or a number"},"id":null,"jsonrpc":"2.0"})"},
        LineCase{"IntegerId", "{\"id\":7," + kPing + "}",
                 R"({"id":7,"jsonrpc":"2.0","result":{}})"},
        LineCase{"NegativeId", "{\"id\":-7," + kPing + "}",
                 R"({"id":-7,"jsonrpc":"2.0","result":{}})"},
        LineCase{"FractionId", "{\"id\":7.5," + kPing + "}",
                 R"({"id":7.5,"jsonrpc":"2.0","result":{}})"},
        LineCase{"HugeId", "{\"id\":18446744073709551615," + kPing + "}",
                 R"({"id":18446744073709551615,"jsonrpc":"2.0","result":{}})"},
        LineCase{"StringId", "{\"id\":\"x\\\"y\"," + kPing + "}",
                 R"({"id":"x\"y","jsonrpc":"2.0","result":{}})"},
        LineCase{"LastKeyCounts", "{\"id\":1,\"id\":2," + kPing + "}",
                 R"({"id":2,"jsonrpc":"2.0","result":{}})"},
        LineCase{"ResultWithoutMethod", R"({"id":3,"result":{}})", std::nullopt},
        LineCase{
            "NoMethod", R"({"id":3,"jsonrpc":"2.0"})",
            R"({"error":{"code":-32600,"message":"`method` (string) is required"},"id":3,"jsonrpc":"2.0"})"},
        LineCase{
            "NumericMethod", R"({"id":[1],"jsonrpc":"2.0","method":5})",
            R"({"error":{"code":-32600,"message":"`method` (string) is required"},"id":null,"jsonrpc":"2.0"})"},
        LineCase{
            "JsonrpcTwoPointOhOh", R"({"id":4,"jsonrpc":"2.00","method":"ping"})",
            R"({"error":{"code":-32600,"message":"`jsonrpc` must be \"2.0\""},"id":4,"jsonrpc":"2.0"})"},
        LineCase{
            "JsonrpcNumber", R"({"id":4,"jsonrpc":2,"method":"ping"})",
            R"({"error":{"code":-32600,"message":"`jsonrpc` must be \"2.0\""},"id":4,"jsonrpc":"2.0"})"},
        LineCase{
            "JsonrpcMissing", R"({"id":4,"method":"ping"})",
            R"({"error":{"code":-32600,"message":"`jsonrpc` must be \"2.0\""},"id":4,"jsonrpc":"2.0"})"},
        LineCase{"JsonrpcMissingOnNotification", R"({"method":"ping"})", std::nullopt},
        LineCase{
            "ParamsArray", "{\"id\":5," + kPing + ",\"params\":[]}",
            R"({"error":{"code":-32602,"message":"`params` must be an object"},"id":5,"jsonrpc":"2.0"})"},
        LineCase{"ParamsNull", "{\"id\":5," + kPing + ",\"params\":null}",
                 R"({"id":5,"jsonrpc":"2.0","result":{}})"},
        LineCase{
            "UnknownMethod", R"({"id":6,"jsonrpc":"2.0","method":"Ping"})",
            R"({"error":{"code":-32601,"message":"method not found: Ping"},"id":6,"jsonrpc":"2.0"})"},
        LineCase{
            "InitializedWithId", R"({"id":6,"jsonrpc":"2.0","method":"notifications/initialized"})",
            R"({"error":{"code":-32601,"message":"method not found: notifications/initialized"},"id":6,"jsonrpc":"2.0"})"},
        LineCase{"PromptsList", R"({"id":1,"jsonrpc":"2.0","method":"prompts/list"})",
                 R"({"id":1,"jsonrpc":"2.0","result":{"prompts":[]}})"},
        LineCase{"ResourceTemplates",
                 R"({"id":1,"jsonrpc":"2.0","method":"resources/templates/list"})",
                 R"({"id":1,"jsonrpc":"2.0","result":{"resourceTemplates":[]}})"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    ToolCalls, ProtocolLines,
    ::testing::Values(
        LineCase{
            "NoParams", R"({"id":1,"jsonrpc":"2.0","method":"tools/call"})",
            R"({"error":{"code":-32602,"message":"`name` (string) is required"},"id":1,"jsonrpc":"2.0"})"},
        LineCase{
            "NumericName", R"({"id":1,"jsonrpc":"2.0","method":"tools/call","params":{"name":3}})",
            R"({"error":{"code":-32602,"message":"`name` (string) is required"},"id":1,"jsonrpc":"2.0"})"},
        LineCase{
            "UnknownTool",
            R"({"id":1,"jsonrpc":"2.0","method":"tools/call","params":{"name":"Status"}})",
            R"({"error":{"code":-32602,"message":"unknown tool: Status"},"id":1,"jsonrpc":"2.0"})"},
        LineCase{
            "ArgumentsNotObject",
            R"({"id":1,"jsonrpc":"2.0","method":"tools/call","params":{"name":"nope","arguments":"x"}})",
            R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"`arguments` must be an object","type":"text"}],"isError":true}})"}),
    [](const auto& info) { return info.param.name; });

TEST(ProtocolTest, ToolCallAnswersCarryTheBackendValues) {
  testing::FakeBackend backend;
  backend.queries["status"] = *base::read_json(R"({"b":1,"a":[]})");
  backend.queries["folder_rows"] = base::JsonValue("a\"b");
  EXPECT_EQ(
      handle_mcp_line(
          backend, R"({"id":1,"jsonrpc":"2.0","method":"tools/call","params":{"name":"status"}})"),
      R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"{\n  \"a\": [],\n  \"b\": 1\n}","type":"text"}],"isError":false}})");
  EXPECT_EQ(
      handle_mcp_line(
          backend,
          R"({"id":1,"jsonrpc":"2.0","method":"tools/call","params":{"name":"list_folders"}})"),
      R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"{\n  \"rows\": \"a\\\"b\"\n}","type":"text"}],"isError":false}})");
}

TEST(ProtocolTest, FailingToolIsAnErrorResult) {
  testing::FakeBackend backend;
  backend.queries["status"] = std::unexpected(std::string("the app is busy"));
  EXPECT_EQ(
      handle_mcp_line(
          backend, R"({"id":1,"jsonrpc":"2.0","method":"tools/call","params":{"name":"status"}})"),
      R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"the app is busy","type":"text"}],"isError":true}})");
}

TEST(ProtocolTest, InitializeAnswersAKnownVersionOrTheDefault) {
  const struct {
    std::string params;
    std::string version;
  } cases[] = {
      {R"({"protocolVersion":"2024-11-05"})", "2024-11-05"},
      {R"({"protocolVersion":"2025-03-26","clientInfo":{"name":"x"}})", "2025-03-26"},
      {R"({"protocolVersion":"2026-01-01"})", "2025-06-18"},
      {R"({"protocolVersion":"2025-6-18"})", "2025-06-18"},
      {R"({"protocolVersion":20241105})", "2025-06-18"},
      {"null", "2025-06-18"},
  };
  testing::FakeBackend backend;
  for (const auto& c : cases) {
    auto answer = handle_mcp_line(
        backend, R"({"id":1,"jsonrpc":"2.0","method":"initialize","params":)" + c.params + "}");
    ASSERT_TRUE(answer);
    EXPECT_EQ(
        *answer,
        R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":false}},)"
        R"("instructions":"Quillmere mail client (fake: backend). Everything Quillmere can )"
        R"(do is a command: list_commands shows them, run_command runs one by id. )"
        R"(list_folders / list_messages / read_message read mail; select picks the folder and )"
        R"(message commands act on; search filters the list. Mail is synthetic in the sample )"
        R"(mailbox; in a real profile, commands change real data (undo with app.undo).",)"
        R"("protocolVersion":")" +
            c.version +
            R"(","serverInfo":{"name":"quillmere","title":"Quillmere","version":"0.1.1"}}})")
        << c.params;
  }
  EXPECT_TRUE(backend.calls.empty());
}

TEST(ProtocolTest, ToolsListNeedsNoInitializeAndNeverChanges) {
  testing::FakeBackend backend;
  const std::string request = R"({"id":1,"jsonrpc":"2.0","method":"tools/list"})";
  auto first = handle_mcp_line(backend, request);
  ASSERT_TRUE(first);
  auto parsed = base::read_json(*first);
  ASSERT_TRUE(parsed);
  const base::JsonValue* tools = parsed->find("result")->find("tools");
  ASSERT_TRUE(tools && tools->as_array());
  EXPECT_EQ(tools->as_array()->size(), 9u);
  handle_mcp_line(backend, R"({"id":2,"jsonrpc":"2.0","method":"initialize"})");
  EXPECT_EQ(handle_mcp_line(backend, request), first);
}

TEST(ProtocolTest, BatchRunsItsToolCallsInOrder) {
  testing::FakeBackend backend;
  backend.queries["status"] = base::JsonObject{};
  auto answer = handle_mcp_line(
      backend,
      R"([{"id":1,"jsonrpc":"2.0","method":"tools/call","params":{"name":"run_command","arguments":{"id":"a.one"}}},)"
      R"({"id":2,"jsonrpc":"2.0","method":"tools/call","params":{"name":"status"}},)"
      R"({"id":3,"jsonrpc":"2.0","method":"tools/call","params":{"name":"run_command","arguments":{"id":"a.two"}}}])");
  ASSERT_TRUE(answer);
  auto parsed = base::read_json(*answer);
  ASSERT_TRUE(parsed && parsed->as_array());
  ASSERT_EQ(parsed->as_array()->size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ((*parsed->as_array())[i].find("id")->as_u64(), i + 1);
  EXPECT_EQ(backend.calls,
            (std::vector<std::string>{"run a.one {}", "take_notices", "query status {}",
                                      "run a.two {}", "take_notices"}));
}

TEST(ProtocolTest, OverLongLineAnswer) {
  EXPECT_EQ(
      too_long_answer(),
      R"({"error":{"code":-32600,"message":"request larger than 4194304 bytes"},"id":null,"jsonrpc":"2.0"})");
}

}  // namespace
}  // namespace qm::mcp
