#include "engine/options/option_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "base/json_value_writer.h"
#include "engine/options/option_validation.h"
#include "engine/options/option_values.h"

namespace qm::engine {
namespace {

std::string json(const base::JsonValue& value) {
  return base::to_json(value).value_or("?");
}

TEST(OptionTable, PagesComeInOrderWithTheirRowCounts) {
  const std::vector<std::pair<std::string, int>> expected = {
      {"general", 14},        {"mail", 74},
      {"readingPane", 6},     {"stationery", 2},
      {"calendar", 38},       {"groups", 4},
      {"people", 8},          {"tasks", 10},
      {"search", 6},          {"language", 5},
      {"accessibility", 10},  {"advanced", 38},
      {"customizeRibbon", 2}, {"quickAccessToolbar", 3},
      {"trustCenter", 3},     {"state", 8},
  };
  std::vector<std::pair<std::string, int>> pages;
  for (const OptionRow& row : option_table()) {
    if (pages.empty() || pages.back().first != row.page) pages.emplace_back(row.page, 0);
    ++pages.back().second;
  }
  EXPECT_EQ(pages, expected);
  EXPECT_EQ(option_table().size(), 231u);
}

TEST(OptionTable, KindsEffectsAndViewRowsAreCountedAsDesigned) {
  std::map<std::string, int> kinds;
  int applied = 0;
  int total = 0;
  std::vector<std::string> view_held;
  std::set<std::string_view> keys;
  for (const OptionRow& row : option_table()) {
    ++kinds[std::string(option_kind_name(row.kind))];
    if (row.page != "state") {
      ++total;
      if (row.effect == OptionEffect::Applied) ++applied;
    }
    if (row.view_held) view_held.emplace_back(row.key);
    EXPECT_TRUE(keys.insert(row.key).second) << "repeated key " << row.key;
    EXPECT_FALSE(row.group.empty()) << row.key;
    EXPECT_FALSE(row.label.empty()) << row.key;
  }
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"bool", 145},
                                               {"choice", 39},
                                               {"int", 22},
                                               {"text", 18},
                                               {"list", 2},
                                               {"object", 2},
                                               {"time", 1},
                                               {"timeRange", 1},
                                               {"days", 1}}));
  EXPECT_EQ(applied, 118);
  EXPECT_EQ(total, 223);
  EXPECT_EQ(view_held, (std::vector<std::string>{"view.favorites", "view.statusBar",
                                                 "view.simplifiedRibbon", "view.ribbonCollapsed"}));
}

// The one property every row must have: its default is a value its own kind accepts
// unchanged, and normalising what normalising gave changes nothing, for the default and
// for a few other inputs each kind takes.
TEST(OptionTable, EveryDefaultValidatesAndNormalisingTwiceChangesNothing) {
  for (const OptionRow& row : option_table()) {
    SCOPED_TRACE(std::string(row.key));
    const base::JsonValue def = option_default_value(row);
    auto once = validate_option_value(row, def);
    ASSERT_TRUE(once) << once.error();
    EXPECT_EQ(json(*once), json(def));

    std::vector<base::JsonValue> inputs = {def, "on",   "  0 ",    1,          2.0,
                                           "1", "TRUE", "9am-5pm", "fri, mon", "12pm"};
    if (const auto* choice = std::get_if<ChoiceOption>(&row.kind)) {
      for (const OptionChoice& c : choice->choices) {
        inputs.emplace_back(c.label);
        inputs.emplace_back(std::string(" ") + std::string(c.value) + " ");
      }
    }
    if (std::holds_alternative<ListOption>(row.kind)) {
      inputs.emplace_back(base::JsonArray{" A@x ", "a@X", "", "b"});
    }
    for (const base::JsonValue& input : inputs) {
      auto first = validate_option_value(row, input);
      if (!first) continue;
      auto second = validate_option_value(row, *first);
      ASSERT_TRUE(second) << json(input) << ": " << second.error();
      EXPECT_EQ(json(*second), json(*first)) << json(input);
    }
  }
}

TEST(OptionTable, ChoiceDefaultsAreChoicesAndSingularRowsStandOut) {
  for (const OptionRow& row : option_table()) {
    if (const auto* choice = std::get_if<ChoiceOption>(&row.kind)) {
      bool found = false;
      for (const OptionChoice& c : choice->choices)
        found = found || c.value == choice->default_value;
      EXPECT_TRUE(found) << row.key;
    }
  }
  const auto choices = [](std::string_view key) {
    std::vector<std::string_view> values;
    for (const OptionChoice& c : std::get<ChoiceOption>(find_option_row(key)->kind).choices) {
      values.push_back(c.value);
    }
    return values;
  };
  EXPECT_EQ(json(option_default_value(*find_option_row("general.cloudAttach"))), R"("copy")");
  EXPECT_EQ(choices("general.cloudAttach").back(), "copy");
  EXPECT_EQ(choices("mail.reply.forwardText"),
            (std::vector<std::string_view>{"include", "attach", "indent", "prefix"}));
  EXPECT_EQ(choices("language.display").size(), 1u);
  EXPECT_EQ(choices("advanced.openLinksIn").size(), 1u);
  EXPECT_EQ(json(option_default_value(*find_option_row("calendar.workWeek"))),
            R"(["mon","tue","wed","thu","fri"])");
  EXPECT_EQ(json(option_default_value(*find_option_row("mail.tracking.moveReceiptsTo"))),
            R"("Deleted Items")");
  EXPECT_EQ(find_option_row("mail.editor.pasteFromOtherPrograms")->effect, OptionEffect::Applied);
  EXPECT_EQ(find_option_row("mail.editor.pasteWithinMessage")->effect, OptionEffect::Exposed);
  EXPECT_EQ(json(option_default_value(*find_option_row("state.uiPrefs"))), "{}");
  EXPECT_EQ(find_option_row("Mail.compose.defaultFormat"), nullptr);
}

}  // namespace
}  // namespace qm::engine
