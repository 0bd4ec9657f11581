#include "engine/search/query_builder.h"

#include <gtest/gtest.h>

#include "base/json_value_writer.h"
#include "engine/dispatcher.h"
#include "engine/search/search_commands.h"
#include "engine/session.h"
#include "engine/testing/test_commands.h"
#include "model/folder_changes.h"

namespace qm::engine {
namespace {

using base::JsonObject;
using base::JsonValue;

std::string built(JsonObject args) {
  const auto text = build_advanced_query(JsonValue(std::move(args)));
  return text ? *text : "error: " + fmt_command_error(text.error());
}

TEST(AdvancedQuery, FieldsBecomeQueryText) {
  struct Case {
    JsonObject args;
    std::string text;
  } cases[] = {
      {{{"words", "alpha beta"}}, "(subject:\"alpha beta\" OR body:\"alpha beta\")"},
      {{{"words", "alpha beta"}, {"in", "all"}}, "\"alpha beta\""},
      {{{"words", "\"say\" hi"}, {"in", "subject"}}, "subject:\"say hi\""},
      {{{"from", "alpha"}, {"sentTo", "beta gamma"}, {"time", "this week"}},
       "from:alpha tocc:\"beta gamma\" received:\"this week\""},
      {{{"query", "a OR b"}, {"words", "x"}}, "(a OR b) (subject:\"x\" OR body:\"x\")"},
      {{{"time", "anytime"}}, ""},
      {{{"time", "today"}, {"timeField", "sent"}}, "sent:today"},
      {{{"time", "someday"}}, "error: bad parameters: unknown time `someday`"},
      {{{"time", "today"}, {"timeField", "due"}},
       "error: bad parameters: unknown `timeField` `due`"},
      {{{"words", "x"}, {"in", "body"}}, "error: bad parameters: unknown `in` value `body`"},
      {{{"words", "   "}, {"from", 5}}, ""},
  };
  for (auto& c : cases) EXPECT_EQ(built(c.args), c.text) << c.text;
}

class Refine : public ::testing::Test {
 protected:
  Refine() : session(testing::sample_data(), search_command_table()) { session.current_folder = 1; }
  std::string run(std::string_view id, JsonObject args) {
    const auto result = execute_command(session, id, JsonValue(std::move(args)));
    if (!result) return "error: " + fmt_command_error(result.error());
    return base::to_json(*result).value_or("?");
  }
  Session session;
};

TEST_F(Refine, TermsToggleInTheSearchText) {
  session.view.search = "isread:no alpha";
  EXPECT_NE(run("search.refine", {{"kind", "unread"}}).find("\"on\":false"), std::string::npos);
  EXPECT_EQ(session.view.search, "alpha");
  EXPECT_NE(run("search.refine", {{"kind", "unread"}}).find("\"on\":true"), std::string::npos);
  EXPECT_EQ(session.view.search, "alpha isread:no");
  run("search.refine", {{"kind", "from"}, {"value", " Ann Lee "}});
  EXPECT_EQ(session.view.search, "alpha isread:no from:\"Ann Lee\"");
  run("search.refine", {{"kind", "from"}, {"value", "Ann Lee"}});
  EXPECT_EQ(session.view.search, "alpha isread:no");
  session.view.search.clear();
  for (const auto& [kind, value, term] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"size", "", "size:large"},
           {"received", "", "received:\"this week\""},
           {"sentTo", "notMe", "-to:me"},
           {"sentTo", "other", "to:\"\""},
           {"categorized", "none", "category:none"},
           {"importance", "low", "importance:low"},
       }) {
    session.view.search.clear();
    run("search.refine", {{"kind", kind}, {"value", value}});
    EXPECT_EQ(session.view.search, term) << kind;
  }
  session.view.search = "kept";
  EXPECT_EQ(run("search.refine", {{"kind", "importance"}, {"value", "Low"}}),
            "error: bad parameters: unknown importance `Low`");
  EXPECT_EQ(run("search.refine", {{"kind", "size"}, {"value", "enormous"}}),
            "error: bad parameters: unknown size `enormous`");
  EXPECT_EQ(run("search.refine", {{"kind", "sent"}, {"value", "soonish"}}),
            "error: bad parameters: cannot read the date `soonish`");
  EXPECT_EQ(run("search.refine", {{"kind", "colour"}}),
            "error: bad parameters: unknown refine kind `colour`");
  EXPECT_EQ(session.view.search, "kept");
  EXPECT_EQ(run("search.refine", {}), "{\"dialog\":\"searchRefine\"}");
}

TEST_F(Refine, AdvancedFindSearchesAFolderOrItsSubtree) {
  const auto projects = *model::create_folder(session.data, 1, "Projects2");
  model::MailItem m;
  m.folder = projects;
  m.subject = "Message in a subfolder";
  model::insert_mail_item(session.data, m);
  const std::string whole = run("search.advancedFind", {{"words", "message"}, {"folder", 1}});
  EXPECT_NE(whole.find("\"results\":5"), std::string::npos) << whole;
  const std::string alone =
      run("search.advancedFind",
          {{"words", "message"}, {"folder", 1}, {"subfolders", false}, {"limit", 0}});
  EXPECT_NE(alone.find("\"items\":[],"), std::string::npos) << alone;
  EXPECT_NE(alone.find("\"results\":4"), std::string::npos) << alone;
  EXPECT_EQ(run("search.advancedFind", {}), "{\"dialog\":\"advancedFind\"}");
  EXPECT_TRUE(session.view.search.empty());
}

}  // namespace
}  // namespace qm::engine
