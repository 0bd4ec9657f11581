#include "mcp/call_tool.h"

#include <gtest/gtest.h>

#include "engine/catalog/feature_catalog.h"
#include "mcp/testing/fake_backend.h"
#include "mcp/testing/json_text.h"

namespace qm::mcp {
namespace {

using base::JsonValue;
using testing::call;
using testing::FakeBackend;
using testing::json;

const char* kCommandRows =
    R"([{"enabled":true,"id":"mail.reply","label":"Reply","location":"Home › Respond"},)"
    R"({"enabled":false,"id":"mail.forward","label":"Forward","location":"Home › Respond"},)"
    R"({"id":"folder.new","label":"New Folder","location":"Folder › New"},)"
    R"({"enabled":"yes","id":"view.zoom","label":"ZOOM","location":"View"}])";

TEST(CallToolTest, ArgumentsAndNames) {
  FakeBackend backend;
  backend.queries["status"] = json(R"({"items":3})");
  EXPECT_EQ(call(backend, "status", "null"), R"({"items":3})");
  EXPECT_EQ(call(backend, "status", R"({"anything":[1]})"), R"({"items":3})");
  EXPECT_EQ(call(backend, "status", "[]"), "error: `arguments` must be an object");
  EXPECT_EQ(call(backend, "no_such_tool", R"("x")"), "error: `arguments` must be an object");
  EXPECT_EQ(call(backend, "no_such_tool", "{}"), "unknown tool");
  EXPECT_EQ(call(backend, "Status", "{}"), "unknown tool");
}

TEST(CallToolTest, ListCommandsFilters) {
  FakeBackend backend;
  backend.queries["commands"] = json(kCommandRows);
  const struct {
    const char* args;
    const char* ids;  // of the kept rows, or the error
  } cases[] = {
      {"{}", "mail.reply mail.forward folder.new view.zoom"},
      {R"({"filter":"  \t"})", "mail.reply mail.forward folder.new view.zoom"},
      {R"({"filter":"REPLY"})", "mail.reply"},
      {R"({"filter":"respond"})", "mail.reply mail.forward"},
      {R"({"filter":"zoom "})", "view.zoom"},
      {R"({"filter":"new folder"})", "folder.new"},
      {R"({"enabled_only":true})", "mail.reply"},
      {R"({"enabled_only":null})", "mail.reply mail.forward folder.new view.zoom"},
      {R"({"filter":3})", "`filter` must be a string"},
      {R"({"enabled_only":"true"})", "`enabled_only` must be true or false"},
  };
  for (const auto& c : cases) {
    auto outcome = call_tool(backend, "list_commands", json(c.args));
    std::string ids;
    if (!outcome) {
      ids = outcome.error().text;
    } else {
      for (const JsonValue& row : *outcome->find("commands")->as_array())
        ids += (ids.empty() ? "" : " ") + *row.find("id")->as_string();
      EXPECT_EQ(outcome->find("count")->as_u64(), outcome->find("commands")->as_array()->size());
    }
    EXPECT_EQ(ids, c.ids) << c.args;
  }
}

TEST(CallToolTest, ListCommandsPassesRowsUnchangedAndBackendErrorsThrough) {
  FakeBackend backend;
  backend.queries["commands"] = json(R"([{"id":"a.b","params":"{}","extra":[1]}, 5])");
  EXPECT_EQ(call(backend, "list_commands", "{}"),
            R"({"commands":[{"extra":[1],"id":"a.b","params":"{}"},5],"count":2})");
  backend.queries["commands"] = json("{}");
  EXPECT_EQ(call(backend, "list_commands", "{}"), R"({"commands":[],"count":0})");
  backend.queries["commands"] = std::unexpected(std::string("the app is gone"));
  EXPECT_EQ(call(backend, "list_commands", "{}"), "error: the app is gone");
}

TEST(CallToolTest, RunCommand) {
  FakeBackend backend;
  backend.commands["mail.reply"] = json(R"({"compose":4})");
  EXPECT_EQ(call(backend, "run_command", R"({"id":" mail.reply\t","params":null})"),
            R"({"command":"mail.reply","result":{"compose":4}})");
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"run mail.reply {}", "take_notices"}));

  backend.calls.clear();
  EXPECT_EQ(call(backend, "run_command", R"({"id":"  "})"), "error: `id` is empty");
  EXPECT_EQ(call(backend, "run_command", R"({"id":7})"), "error: `id` (string) is required");
  EXPECT_EQ(call(backend, "run_command", R"({})"), "error: `id` (string) is required");
  EXPECT_EQ(call(backend, "run_command", R"({"id":"mail.reply","params":[]})"),
            "error: `params` must be an object");
  EXPECT_TRUE(backend.calls.empty());

  EXPECT_EQ(call(backend, "run_command", R"({"id":"folder.new","params":{"name":"X"}})"),
            R"({"command":"folder.new","result":{"ok":true}})");
  EXPECT_EQ(backend.calls[0], R"(run folder.new {"name":"X"})");
}

TEST(CallToolTest, RunCommandNotices) {
  FakeBackend backend;
  backend.notices_per_command = {json(R"({"Info":"Moved 1 item."})")};
  EXPECT_EQ(call(backend, "run_command", R"({"id":"mail.move"})"),
            R"({"command":"mail.move","notices":[{"Info":"Moved 1 item."}],"result":{"ok":true}})");

  // A failed command's notices go with its failure text.
  backend.commands["mail.junk"] = std::unexpected(std::string("No message is selected."));
  backend.notices_per_command = {json(R"({"Error":"Select a message first."})"),
                                 json(R"({"OpenDialog":["junk",{}]})")};
  EXPECT_EQ(call(backend, "run_command", R"({"id":"mail.junk"})"),
            "error: mail.junk: No message is selected.\n"
            R"(notices: [{"Error":"Select a message first."},{"OpenDialog":["junk",{}]}])");
  backend.notices_per_command.clear();
  EXPECT_EQ(call(backend, "run_command", R"({"id":"mail.junk"})"),
            "error: mail.junk: No message is selected.");
}

TEST(CallToolTest, NoticesOfEarlierToolsGoWithTheNextRunCommand) {
  FakeBackend backend;
  backend.queries["selection"] = json(R"({"folder":3,"items":[],"focus":null})");
  backend.notices_per_command = {json(R"({"Info":"selected"})")};
  EXPECT_EQ(call(backend, "select", R"({"folder":3})"), R"({"focus":null,"folder":3,"items":[]})");
  backend.notices_per_command.clear();
  EXPECT_EQ(call(backend, "run_command", R"({"id":"app.undo"})"),
            R"({"command":"app.undo","notices":[{"Info":"selected"}],"result":{"ok":true}})");
}

TEST(CallToolTest, ParityDescribesThisProgramWithoutTheBackend) {
  FakeBackend backend;
  auto report = call_tool(backend, "parity", json(R"({"ignored":true})"));
  ASSERT_TRUE(report);
  EXPECT_TRUE(backend.calls.empty());
  EXPECT_EQ(report->find("total_rows")->as_u64(),
            engine::catalog_rows(engine::feature_catalog_text()).size());
  EXPECT_TRUE(report->find("by_area")->find("mail"));
  FakeBackend other;
  other.queries["commands"] = json("[]");
  EXPECT_EQ(call_tool(other, "parity", JsonValue()), report);
}

}  // namespace
}  // namespace qm::mcp
