#include "mcp/view_tools.h"

#include <gtest/gtest.h>

#include "mcp/call_tool.h"
#include "mcp/testing/fake_backend.h"
#include "mcp/testing/json_text.h"

namespace qm::mcp {
namespace {

using base::JsonValue;
using testing::call;
using testing::compact;
using testing::FakeBackend;
using testing::json;

TEST(ViewToolsTest, FlattenRow) {
  const struct {
    const char* row;
    const char* flat;  // "dropped" when none
  } cases[] = {
      {R"({"Item":{"id":4,"subject":"Hi"}})", R"({"id":4,"subject":"Hi","type":"item"})"},
      {R"({"Group":{"label":"Today","type":"x"}})", R"({"label":"Today","type":"group"})"},
      {R"({"Item":5})", R"({"type":"item"})"},
      {R"({"Zeta":{"z":1},"Alpha":{"a":1}})", R"({"a":1,"type":"alpha"})"},
      {R"({})", "dropped"},
      {R"([{"Item":{}}])", "dropped"},
      {R"("Item")", "dropped"},
  };
  for (const auto& c : cases) {
    std::optional<JsonValue> flat = flatten_row(json(c.row));
    EXPECT_EQ(flat ? compact(*flat) : "dropped", c.flat) << c.row;
  }
}

// A list of `groups` group headers each followed by `per_group` items.
JsonValue list_rows(int groups, int per_group) {
  base::JsonArray rows;
  int id = 0;
  for (int g = 0; g < groups; ++g) {
    rows.push_back(
        base::JsonObject{{"Group", base::JsonObject{{"label", "g" + std::to_string(g)}}}});
    for (int i = 0; i < per_group; ++i)
      rows.push_back(base::JsonObject{{"Item", base::JsonObject{{"id", ++id}}}});
  }
  return rows;
}

TEST(ViewToolsTest, Pages) {
  const JsonValue rows = list_rows(2, 4);  // 10 rows, 8 items
  const struct {
    uint64_t offset;
    uint64_t limit;
    size_t shown;
    const char* next;
  } cases[] = {
      {0, 100, 10, "null"}, {0, 5, 5, "5"},       {5, 5, 5, "null"}, {9, 5, 1, "null"},
      {10, 5, 0, "null"},   {1000, 1, 0, "null"}, {3, 1, 1, "4"},    {UINT64_MAX, 1000, 0, "null"},
  };
  for (const auto& c : cases) {
    const JsonValue page = page_json(page_rows(rows, c.offset, c.limit), c.offset);
    EXPECT_EQ(page.find("total_rows")->as_u64(), 10u);
    EXPECT_EQ(page.find("items")->as_u64(), 8u);
    EXPECT_EQ(page.find("offset")->as_u64(), c.offset);
    EXPECT_EQ(page.find("rows")->as_array()->size(), c.shown) << c.offset << " " << c.limit;
    EXPECT_EQ(compact(*page.find("next_offset")), c.next) << c.offset << " " << c.limit;
  }
  // Rows that flatten to nothing count nowhere.
  const JsonValue odd = json(R"([1, {}, {"Item":{"id":1}}, {"Group":{}}, {"Item":{"id":2}}])");
  EXPECT_EQ(compact(page_json(page_rows(odd, 1, 1), 1)),
            R"({"items":2,"next_offset":2,"offset":1,"rows":[{"type":"group"}],"total_rows":3})");
  EXPECT_EQ(compact(page_json(page_rows(json("{}"), 0, 5), 0)),
            R"({"items":0,"next_offset":null,"offset":0,"rows":[],"total_rows":0})");
}

TEST(ViewToolsTest, ListMessagesLimitsAndStatus) {
  FakeBackend backend;
  backend.queries["list_rows"] = list_rows(1, 1500);
  backend.queries["status"] = json(R"({"folder":3,"folderName":"Inbox","view":{"search":"x"}})");
  const struct {
    const char* args;
    size_t shown;
  } cases[] = {
      {"{}", 100}, {R"({"limit":5000})", 1000}, {R"({"limit":0})", 1}, {R"({"offset":1499})", 2}};
  for (const auto& c : cases) {
    auto page = call_tool(backend, "list_messages", json(c.args));
    ASSERT_TRUE(page) << c.args;
    EXPECT_EQ(page->find("rows")->as_array()->size(), c.shown) << c.args;
    EXPECT_EQ(page->find("folder")->as_u64(), 3u);
    EXPECT_EQ(*page->find("folderName")->as_string(), "Inbox");
    EXPECT_EQ(*page->find("search")->as_string(), "x");
  }
  backend.queries["status"] = json(R"({"view":5})");
  auto page = call_tool(backend, "list_messages", json("{}"));
  ASSERT_TRUE(page);
  EXPECT_EQ(compact(*page->find("folder")) + compact(*page->find("folderName")) +
                compact(*page->find("search")),
            "nullnullnull");
}

TEST(ViewToolsTest, ListMessagesSelectsTheFolderItNames) {
  FakeBackend backend;
  backend.queries["list_rows"] = json("[]");
  backend.queries["status"] = json("{}");
  backend.folders = std::vector<FolderEntry>{{5, "Inbox", "Inbox", "Mail"},
                                             {7, "Projects", "Inbox\\Projects", "Mail"}};
  const struct {
    const char* args;
    std::vector<std::string> calls;  // before the status query
  } cases[] = {
      {R"({"folder":12})", {"run nav.selectFolder {\"folder\":12}"}},
      {R"({"folder":"Inbox/Projects"})", {"all_folders", "run nav.selectFolder {\"folder\":7}"}},
      {R"({"folder":"inbox\\PROJECTS"})", {"all_folders", "run nav.selectFolder {\"folder\":7}"}},
      {R"({"folder":null})", {}},
      {R"({"offset":-1,"folder":12})", {}},
      {R"({"offset":2.5,"folder":12})", {}},
  };
  for (const auto& c : cases) {
    backend.calls.clear();
    call_tool(backend, "list_messages", json(c.args));
    std::vector<std::string> before;
    for (const std::string& made : backend.calls) {
      if (made.starts_with("query status")) break;
      before.push_back(made);
    }
    EXPECT_EQ(before, c.calls) << c.args;
  }
  EXPECT_EQ(call(backend, "list_messages", R"({"offset":-1})"),
            "error: `offset` must be a non-negative integer");
  EXPECT_EQ(call(backend, "list_messages", R"({"folder":true})"),
            "error: `folder` must be a folder id (number) or a folder name/path (string)");
  backend.commands["nav.selectFolder"] = std::unexpected(std::string("no folder with id 12"));
  EXPECT_EQ(call(backend, "list_messages", R"({"folder":12})"), "error: no folder with id 12");
}

TEST(ViewToolsTest, ReadMessageCutsTheBodyByCharacters) {
  FakeBackend backend;
  backend.queries["reading_header"] = json(R"({"subject":"Hi"})");
  const struct {
    const char* body;
    const char* args;
    const char* answer_body;
    bool truncated;
  } cases[] = {
      {"hello", R"({"id":1,"max_chars":0})", "", true},
      {"", R"({"id":1,"max_chars":0})", "", false},
      {"hello", R"({"id":1,"max_chars":5})", "hello", false},
      {"h\xC3\xA9llo \xF0\x9F\x98\x80!", R"({"id":1,"max_chars":7})",
       "h\xC3\xA9llo \xF0\x9F\x98\x80", true},
      {"\xE6\x97\xA5\xE6\x9C\xAC", R"({"id":1,"max_chars":1})", "\xE6\x97\xA5", true},
      {"abc", R"({"id":1,"max_chars":5000000})", "abc", false},
  };
  for (const auto& c : cases) {
    backend.body = std::optional<std::string>(c.body);
    auto answer = call_tool(backend, "read_message", json(c.args));
    ASSERT_TRUE(answer) << c.args;
    EXPECT_EQ(*answer->find("body")->as_string(), c.answer_body) << c.args;
    EXPECT_EQ(answer->find("truncated")->as_bool(), c.truncated) << c.args;
    EXPECT_EQ(compact(*answer->find("header")), R"({"subject":"Hi"})");
  }
  EXPECT_EQ(backend.calls[0], R"(query reading_header {"item":1})");
}

TEST(ViewToolsTest, ReadMessageFailures) {
  FakeBackend backend;
  backend.queries["reading_header"] = json("null");
  EXPECT_EQ(call(backend, "read_message", R"({"id":42})"), "error: no message with id 42");
  EXPECT_EQ(call(backend, "read_message", R"({"id":null})"), "error: `id` (integer) is required");
  EXPECT_EQ(call(backend, "read_message", R"({"id":1,"max_chars":-3})"),
            "error: `max_chars` must be a non-negative integer");
  backend.queries["reading_header"] = json(R"({"subject":"Hi"})");
  backend.body = std::unexpected(std::string("no message with id 9"));
  EXPECT_EQ(call(backend, "read_message", R"({"id":9})"), "error: no message with id 9");
  backend.body = std::optional<std::string>();
  EXPECT_EQ(call(backend, "read_message", R"({"id":9})"),
            R"({"body":null,"header":{"subject":"Hi"},"id":9,)"
            R"("note":"this app version does not report message bodies"})");
}

TEST(ViewToolsTest, Select) {
  FakeBackend backend;
  backend.queries["selection"] = json(R"({"focus":8,"folder":3,"items":[8]})");
  EXPECT_EQ(call(backend, "select", "{}"), "error: give `folder`, `item` or both");
  EXPECT_TRUE(backend.calls.empty());
  EXPECT_EQ(call(backend, "select", R"({"item":8})"), R"({"focus":8,"folder":3,"items":[8]})");
  EXPECT_EQ(backend.calls,
            (std::vector<std::string>{R"(run nav.selectItem {"id":8})", "query selection {}"}));
  backend.calls.clear();
  call(backend, "select", R"({"item":8,"folder":3})");
  EXPECT_EQ(backend.calls,
            (std::vector<std::string>{R"(run nav.selectFolder {"folder":3})",
                                      R"(run nav.selectItem {"id":8})", "query selection {}"}));
  backend.commands["nav.selectItem"] = std::unexpected(std::string("no message with id 8"));
  EXPECT_EQ(call(backend, "select", R"({"item":8})"), "error: no message with id 8");
  EXPECT_EQ(call(backend, "select", R"({"item":"8"})"),
            "error: `item` must be a non-negative integer");
}

TEST(ViewToolsTest, Search) {
  FakeBackend backend;
  backend.queries["list_rows"] = list_rows(1, 3);
  backend.commands["search.query"] = json(R"({"results":3})");
  backend.commands["search.close"] = json(R"({"closed":true})");
  EXPECT_EQ(call(backend, "search", R"({"query":" from:ann ","limit":2})"),
            R"({"items":3,"next_offset":2,"offset":0,"rows":[{"label":"g0","type":"group"},)"
            R"({"id":1,"type":"item"}],"search":{"results":3},"total_rows":4})");
  EXPECT_EQ(backend.calls[0], R"(run search.query {"text":" from:ann "})");
  backend.calls.clear();
  EXPECT_EQ(call(backend, "search", R"({"query":" \t"})").find(R"("search":{"closed":true})") !=
                std::string::npos,
            true);
  EXPECT_EQ(backend.calls[0], "run search.close {}");
  backend.calls.clear();
  EXPECT_EQ(call(backend, "search", R"({})"), "error: `query` (string) is required");
  EXPECT_EQ(call(backend, "search", R"({"query":"x","limit":"2"})"),
            "error: `limit` must be a non-negative integer");
  EXPECT_TRUE(backend.calls.empty());
}

TEST(ViewToolsTest, ListFolders) {
  FakeBackend backend;
  backend.queries["folder_rows"] = json(R"([{"kind":"AccountRoot"}])");
  backend.folders = std::vector<FolderEntry>{{5, "Inbox", "Inbox", "Mail"}};
  EXPECT_EQ(call(backend, "list_folders", "{}"), R"({"rows":[{"kind":"AccountRoot"}]})");
  EXPECT_EQ(call(backend, "list_folders", R"({"all":true})"),
            R"({"count":1,"folders":[{"id":5,"kind":"Mail","name":"Inbox","path":"Inbox"}]})");
  EXPECT_EQ(call(backend, "list_folders", R"({"all":1})"), "error: `all` must be true or false");
  backend.folders = std::unexpected(std::string("the app closed the control connection"));
  EXPECT_EQ(call(backend, "list_folders", R"({"all":true})"),
            "error: the app closed the control connection");
}

}  // namespace
}  // namespace qm::mcp
