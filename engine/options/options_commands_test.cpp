#include "engine/options/options_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "engine/dispatcher.h"
#include "engine/options/options_pages.h"
#include "engine/search/search_state.h"
#include "engine/session.h"
#include "engine/testing/test_commands.h"

namespace qm::engine {
namespace {

using base::testing::file_text;
using base::testing::ScratchFolder;
using testing::outcome;

base::JsonValue parse(std::string_view text) {
  auto value = base::read_json(text);
  EXPECT_TRUE(value) << text;
  return value ? *value : base::JsonValue();
}

Session memory_session() {
  std::vector<CommandSpec> specs = options_command_table();
  return Session(testing::sample_data(), specs);
}

std::string run(Session& s, std::string_view id, std::string_view args) {
  return outcome(execute_command(s, id, parse(args)));
}

struct RunCase {
  std::string_view id;
  std::string_view args;
  std::string_view outcome;
};

TEST(OptionsCommands, SetAndGetAnswerTheValueInEffect) {
  Session s = memory_session();
  const RunCase cases[] = {
      {"options.get", R"({"key": "sendReceive.autoMinutes"})",
       R"({"key":"advanced.sendReceiveMinutes","value":30})"},
      {"options.set", R"({"key": "sendReceive.autoMinutes", "value": "45"})",
       R"({"key":"advanced.sendReceiveMinutes","value":45})"},
      {"options.get", R"({"key": "advanced.sendReceiveMinutes"})",
       R"({"key":"advanced.sendReceiveMinutes","value":45})"},
      {"options.set", R"({"key": "view.zoom", "value": 500})",
       R"({"key":"view.zoom","value":500})"},
      {"options.set", R"({"key": "view.zoom", "value": 501})",
       "bad parameters: `view.zoom` takes a percentage from 10 to 500"},
      {"options.set", R"({"key": "view.zoom", "value": 9})",
       "bad parameters: `view.zoom` takes a percentage from 10 to 500"},
      {"options.set", R"({"key": "view.zoom", "value": 100.5})",
       "bad parameters: `view.zoom` takes a percentage from 10 to 500"},
      {"options.set", R"({"key": "view.zoom", "value": -50})",
       "bad parameters: `view.zoom` takes a percentage from 10 to 500"},
      {"options.set", R"({"key": "view.zoom", "value": "100"})",
       "bad parameters: `view.zoom` takes a percentage from 10 to 500"},
      {"options.get", R"({"key": "view.zoom", "meta": true})",
       R"({"key":"view.zoom","value":500})"},
      {"options.set", R"({"key": "view.readingPane", "value": "Bottom"})",
       "bad parameters: `view.readingPane`: unknown value `Bottom`"},
      {"options.set", R"({"key": "view.readingPane", "value": 3})",
       "bad parameters: `view.readingPane` takes a string"},
      {"options.set", R"({"key": "view.readingPane", "value": "bottom"})",
       R"({"key":"view.readingPane","value":"bottom"})"},
      {"options.set", R"({"key": "view.folderPane", "value": "minimized"})",
       R"({"key":"view.folderPane","value":"minimized"})"},
      {"options.set", R"({"key": "view.statusBar", "value": "no"})",
       "bad parameters: `view.statusBar` takes true/false"},
      {"options.set", R"({"key": "view.darkMode", "value": true})",
       R"({"key":"view.darkMode","value":true})"},
      {"options.get", R"({"key": "general.theme"})", R"({"key":"general.theme","value":"dark"})"},
      {"options.set", R"({"key": "mail.format.wrapAt", "value": 500})",
       "`mail.format.wrapAt` takes a whole number from 30 to 132"},
      {"options.set", R"({"key": "search.scope", "value": "All Quillmere items"})",
       R"({"key":"search.scope","value":"allItems"})"},
      {"options.set", R"({"key": "calendar.timeZone", "value": "-90"})",
       R"({"key":"calendar.timeZone","value":-90})"},
      {"options.set", R"({"key": "no.such.option", "value": 1})",
       "not available: option `no.such.option` is not supported"},
      {"options.set", R"({"value": 1})", "bad parameters: `key` (string) required"},
      {"options.set", R"({"key": "qat.show"})", "bad parameters: `value` required"},
      {"options.set", R"({"key": "qat.show", "value": null})", "`qat.show` takes true/false"},
      {"options.get", R"({"key": "view.nothing"})",
       "not available: option `view.nothing` is not supported"},
      {"options.get", R"({"page": "Accessibility"})",
       "bad parameters: no options on page `Accessibility`"},
  };
  for (const RunCase& c : cases) EXPECT_EQ(run(s, c.id, c.args), c.outcome) << c.args;
  EXPECT_TRUE(s.view.dark);
  EXPECT_EQ(s.view.reading_pane, model::ReadingPanePos::Bottom);
  EXPECT_EQ(s.view.search_scope, SearchScope::AllItems);
  EXPECT_EQ(s.calendar_offset_min, -90);
  EXPECT_EQ(s.view.auto_send_receive_minutes, 45u);

  const std::string long_key(70, 'q');
  EXPECT_EQ(run(s, "options.get", R"({"key": ")" + long_key + R"("})"),
            "not available: option `" + std::string(60, 'q') + "` is not supported");
}

TEST(OptionsCommands, GetListsValuesPagesAndDescriptors) {
  Session s = memory_session();
  for (std::string_view args : {"{}", "null", "[1]"}) {
    const base::JsonValue listing = *execute_command(s, "options.get", parse(args));
    EXPECT_EQ(listing.as_object()->size(), 5u + 231u) << args;
    EXPECT_EQ(*listing.find("view.zoom"), base::JsonValue(100));
    EXPECT_EQ(*listing.find("view.statusBar"), base::JsonValue(true));
  }
  const base::JsonValue meta = *execute_command(s, "options.get", parse(R"({"meta": true})"));
  EXPECT_EQ(meta.find("options")->as_array()->size(), 231u);
  EXPECT_EQ(*meta.find("applied"), base::JsonValue(118));
  EXPECT_EQ(*meta.find("total"), base::JsonValue(223));
  EXPECT_EQ(execute_command(s, "options.get", parse(R"({"meta": "yes"})"))->as_object()->size(),
            236u);

  const base::JsonValue page =
      *execute_command(s, "options.get", parse(R"({"page": "stationery"})"));
  EXPECT_EQ(
      base::to_json(page).value(),
      R"({"options":[{"default":"","effect":"Applied","key":"mail.compose.fontFamily",)"
      R"("kind":{"maxChars":128,"type":"text"},"label":"Font for new messages (empty = )"
      R"(default):","page":"stationery","section":"New mail messages","value":""},)"
      R"({"default":0,"effect":"Applied","key":"mail.compose.fontSizePt","kind":{"max":72,)"
      R"("min":0,"type":"int"},"label":"Font size for new messages in points (0 = default):",)"
      R"("page":"stationery","section":"New mail messages","value":0}],"page":"stationery"})");

  const auto descriptor = [&](std::string_view key) {
    return base::to_json(
               *execute_command(s, "options.get", base::JsonObject{{"key", key}, {"meta", true}}))
        .value();
  };
  s.view.status_bar = false;
  EXPECT_EQ(descriptor("view.statusBar"),
            R"({"default":true,"effect":"Applied","key":"view.statusBar","kind":{"type":"bool"},)"
            R"("label":"Show the status bar","page":"advanced","section":"Quillmere panes",)"
            R"("value":false})");
  EXPECT_NE(descriptor("calendar.timeZone").find(R"("kind":{"max":840,"min":-720,"type":"int"})"),
            std::string::npos);
  EXPECT_NE(descriptor("calendar.workWeek")
                .find(R"("kind":{"choices":["sun","mon","tue","wed","thu","fri","sat"],)"
                      R"("type":"days"})"),
            std::string::npos);
  EXPECT_NE(descriptor("general.professionalNetwork").find(R"("effect":"NotApplicable")"),
            std::string::npos);
  EXPECT_NE(descriptor("qat.position")
                .find(R"("kind":{"choices":[{"id":"above","label":"Above Ribbon"},)"
                      R"({"id":"below","label":"Below Ribbon"}],"type":"choice"})"),
            std::string::npos);
}

TEST(OptionsCommands, ResetPutsDefaultsBackButKeepsTheStateOnlyValues) {
  Session s = memory_session();
  ASSERT_EQ(run(s, "options.set", R"({"key": "mail.format.wrapAt", "value": 100})"),
            R"({"key":"mail.format.wrapAt","value":100})");
  ASSERT_TRUE(
      execute_command(s, "options.set", parse(R"({"key": "view.statusBar", "value": false})")));
  ASSERT_TRUE(execute_command(s, "options.set", parse(R"({"key": "view.zoom", "value": 150})")));
  ASSERT_TRUE(
      execute_command(s, "options.set", parse(R"({"key": "view.darkMode", "value": true})")));
  EXPECT_EQ(run(s, "options.reset", R"({"key": "view.zoom"})"),
            "not available: option `view.zoom` is not supported");
  EXPECT_EQ(run(s, "options.reset", R"({"key": "view.statusBar"})"),
            R"({"key":"view.statusBar","value":true})");
  ASSERT_TRUE(
      execute_command(s, "options.set", parse(R"({"key": "view.statusBar", "value": false})")));
  EXPECT_EQ(run(s, "options.reset", "{}"), R"({"reset":true})");
  EXPECT_TRUE(s.options.values.empty());
  EXPECT_TRUE(s.view.status_bar);
  EXPECT_EQ(s.view.zoom, 150);
  EXPECT_FALSE(s.view.dark);  // follows general.theme back to "light"
}

TEST(OptionsCommands, AFailedSaveIsAnsweredAndTheValueStaysInEffect) {
  ScratchFolder dir;
  auto opened = Session::open(dir.path(), {}, options_command_table());
  ASSERT_TRUE(opened);
  Session& s = *opened;
  // Something in the way of settings.json: the rename of the new file fails.
  std::filesystem::create_directories(dir / "settings.json" / "x");
  base::LogCapture log;
  const std::string answer = run(s, "options.set", R"({"key": "qat.show", "value": false})");
  EXPECT_TRUE(answer.starts_with("The setting was changed but could not be saved: cannot write " +
                                 (dir / "settings.json").string() + ": "))
      << answer;
  EXPECT_FALSE(get_option_aliased(s, "qat.show")->as_bool().value());
  EXPECT_TRUE(log.contains(base::LogLevel::Error, kOptionsLogTarget, "cannot write "));
  // A reset that leaves something other than the file's text fails the same way.
  EXPECT_FALSE(execute_command(s, "options.set", parse(R"({"key": "view.zoom", "value": 150})")));
  EXPECT_EQ(s.view.zoom, 150);
  EXPECT_TRUE(run(s, "options.reset", "{}")
                  .starts_with("The setting was changed but could not be "
                               "saved: "));

  std::filesystem::remove_all(dir / "settings.json");
  EXPECT_EQ(run(s, "options.set", R"({"key": "qat.show", "value": false})"),
            R"({"key":"qat.show","value":false})");
  EXPECT_NE(file_text(dir / "settings.json").find(R"("qat.show": false)"), std::string::npos);
}

TEST(OptionsOpen, NamesAPageByIdLabelOrExtraName) {
  Session s = memory_session();
  const RunCase cases[] = {
      {"options.open", "{}", R"({"dialog":"options","params":{"page":"general","section":null}})"},
      {"options.open", R"({"page": 5})",
       R"({"dialog":"options","params":{"page":"general","section":null}})"},
      {"options.open", R"({"page": "  Mail "})",
       R"({"dialog":"options","params":{"page":"mail","section":null}})"},
      {"options.open", R"({"page": "QUICKACCESSTOOLBAR"})",
       R"({"dialog":"options","params":{"page":"quickAccessToolbar","section":null}})"},
      {"options.open", R"({"page": "quick access toolbar"})",
       R"({"dialog":"options","params":{"page":"quickAccessToolbar","section":null}})"},
      {"options.open", R"({"page": "Add-ins"})",
       R"({"dialog":"options","params":{"page":"addIns","section":null}})"},
      {"options.open", R"({"page": "Signatures"})",
       R"({"dialog":"options","params":{"page":"mail","section":"signatures"}})"},
      {"options.open", R"({"page": "setDefaultPaste"})",
       R"({"dialog":"options","params":{"page":"mail","section":"Editor Options › Cut, copy, and paste"}})"},
  };
  for (const RunCase& c : cases) EXPECT_EQ(run(s, c.id, c.args), c.outcome) << c.args;
  EXPECT_EQ(s.requests.size(), std::size(cases));

  const std::string known =
      "general, mail, calendar, groups, people, tasks, search, language, accessibility, "
      "advanced, customizeRibbon, quickAccessToolbar, addIns, trustCenter, signatures, "
      "editorAdvanced, setDefaultPaste, editorProofing, readingPane, sendReceive, workHours, "
      "translation";
  EXPECT_EQ(run(s, "options.open", R"({"page": "  "})"),
            "bad parameters: unknown options page `` (known: " + known + ")");
  EXPECT_EQ(
      run(s, "options.open", R"({"page": ")" + std::string(50, 'z') + R"("})"),
      "bad parameters: unknown options page `" + std::string(40, 'z') + "` (known: " + known + ")");
  EXPECT_TRUE(run(s, "options.open", R"({"page": "GENERAl\u00c9"})").starts_with("bad parameters"));
  EXPECT_EQ(s.requests.size(), std::size(cases));
}

}  // namespace
}  // namespace qm::engine
