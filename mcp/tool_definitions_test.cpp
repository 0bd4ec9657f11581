#include "mcp/tool_definitions.h"

#include <gtest/gtest.h>

#include <string>

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"

namespace qm::mcp {
namespace {

using base::JsonValue;

const JsonValue* tool_named(const base::JsonArray& tools, std::string_view name) {
  for (const JsonValue& tool : tools) {
    if (*tool.find("name")->as_string() == name) return &tool;
  }
  return nullptr;
}

std::string compact(const JsonValue* value) {
  return value ? base::to_json(*value).value_or("?") : "absent";
}

TEST(ToolDefinitionsTest, NineToolsInOrderWithTheirAnnotations) {
  const base::JsonArray tools = tool_definitions();
  const struct {
    const char* name;
    const char* annotations;
  } expected[] = {
      {"list_commands",
       R"js({"openWorldHint":false,"readOnlyHint":true,"title":"List commands"})js"},
      // Running any command can send mail, reach servers or write files.
      {"run_command",
       R"js({"destructiveHint":true,"openWorldHint":true,"readOnlyHint":false,"title":"Run command"})js"},
      {"list_folders", R"js({"openWorldHint":false,"readOnlyHint":true,"title":"List folders"})js"},
      {"list_messages",
       R"js({"destructiveHint":false,"openWorldHint":false,"readOnlyHint":false,"title":"List messages"})js"},
      {"read_message", R"js({"openWorldHint":false,"readOnlyHint":true,"title":"Read message"})js"},
      {"select",
       R"js({"destructiveHint":false,"openWorldHint":false,"readOnlyHint":false,"title":"Select"})js"},
      {"search",
       R"js({"destructiveHint":false,"openWorldHint":false,"readOnlyHint":false,"title":"Search"})js"},
      {"status", R"js({"openWorldHint":false,"readOnlyHint":true,"title":"Status"})js"},
      {"parity",
       R"js({"openWorldHint":false,"readOnlyHint":true,"title":"Feature catalog parity"})js"},
  };
  ASSERT_EQ(tools.size(), std::size(expected));
  for (size_t i = 0; i < tools.size(); ++i) {
    EXPECT_EQ(*tools[i].find("name")->as_string(), expected[i].name);
    EXPECT_EQ(compact(tools[i].find("annotations")), expected[i].annotations) << expected[i].name;
    EXPECT_EQ(*tools[i].find("annotations")->find("title")->as_string(),
              *tools[i].find("title")->as_string());
    const JsonValue* schema = tools[i].find("inputSchema");
    EXPECT_EQ(compact(schema->find("type")), R"js("object")js");
    EXPECT_EQ(compact(schema->find("additionalProperties")), "false") << expected[i].name;
    EXPECT_TRUE(schema->find("properties")->as_object()) << expected[i].name;
  }
  EXPECT_EQ(tool_definitions(), tools);
}

TEST(ToolDefinitionsTest, SchemasOfTheArguments) {
  const base::JsonArray tools = tool_definitions();
  const struct {
    const char* tool;
    const char* schema;
  } expected[] = {
      {"list_commands",
       R"js({"additionalProperties":false,"properties":{"enabled_only":{"description":"Only commands enabled right now","type":"boolean"},"filter":{"description":"Case-insensitive substring of id, label or location","type":"string"}},"type":"object"})js"},
      {"run_command",
       R"js({"additionalProperties":false,"properties":{"id":{"description":"Command id from list_commands","type":"string"},"params":{"description":"Command parameters (see the command's params text); default {}","type":"object"}},"required":["id"],"type":"object"})js"},
      {"list_folders",
       R"js({"additionalProperties":false,"properties":{"all":{"description":"Every folder (id, name, path, kind)","type":"boolean"}},"type":"object"})js"},
      {"list_messages",
       R"js({"additionalProperties":false,"properties":{"folder":{"description":"Folder id (number) or name/path (\"Inbox\", \"Inbox/Projects\")","type":["string","integer"]},"limit":{"description":"Rows to return (default 100)","maximum":1000,"minimum":1,"type":"integer"},"offset":{"description":"Rows to skip (default 0)","minimum":0,"type":"integer"}},"type":"object"})js"},
      {"read_message",
       R"js({"additionalProperties":false,"properties":{"id":{"description":"Message id (from list_messages)","minimum":0,"type":"integer"},"max_chars":{"description":"Body length cap (default 20000)","maximum":1000000,"minimum":0,"type":"integer"}},"required":["id"],"type":"object"})js"},
      {"select",
       R"js({"additionalProperties":false,"properties":{"folder":{"description":"Folder id (number) or name/path (\"Inbox\", \"Inbox/Projects\")","type":["string","integer"]},"item":{"description":"Message id to select","minimum":0,"type":"integer"}},"type":"object"})js"},
      {"search",
       R"js({"additionalProperties":false,"properties":{"limit":{"description":"Rows to return (default 100)","maximum":1000,"minimum":1,"type":"integer"},"query":{"description":"Words, \"phrases\" or from:/subject:/hasattachments: terms","type":"string"}},"required":["query"],"type":"object"})js"},
      {"status", R"js({"additionalProperties":false,"properties":{},"type":"object"})js"},
      {"parity", R"js({"additionalProperties":false,"properties":{},"type":"object"})js"},
  };
  for (const auto& e : expected) {
    const JsonValue* tool = tool_named(tools, e.tool);
    ASSERT_TRUE(tool) << e.tool;
    EXPECT_EQ(compact(tool->find("inputSchema")), e.schema) << e.tool;
  }
}

TEST(ToolDefinitionsTest, ToolObjectsWriteTheirKeysInByteOrder) {
  const std::string text = base::to_json(JsonValue(tool_definitions())).value_or("");
  EXPECT_EQ(text.substr(0, 40), R"js([{"annotations":{"openWorldHint":false,")js");
  const base::JsonArray tools = tool_definitions();
  const JsonValue* status = tool_named(tools, "status");
  EXPECT_EQ(
      compact(status),
      R"js({"annotations":{"openWorldHint":false,"readOnlyHint":true,"title":"Status"},)js"
      R"js("description":"Status bar state: items and unread in view, module, selected )js"
      R"js(folder, view settings, undo and redo depth.","inputSchema":{"additionalProperties")js"
      R"js(:false,"properties":{},"type":"object"},"name":"status","title":"Status"})js");
}

}  // namespace
}  // namespace qm::mcp
