#include "engine/options/option_values.h"

#include <gtest/gtest.h>

#include <string>

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "engine/options/option_validation.h"

namespace qm::engine {
namespace {

base::JsonValue parse(std::string_view text) {
  auto value = base::read_json(text);
  EXPECT_TRUE(value) << text;
  return value ? *value : base::JsonValue();
}

// What setting the value gives: the stored form of the value now in effect, or the error.
std::string set(OptionValues& values, std::string_view key, std::string_view value_json) {
  auto result = set_option(values, key, parse(value_json));
  if (!result) return "error: " + result.error();
  return base::to_json(*option_lookup(values, key)).value_or("?");
}

struct SetCase {
  std::string_view key;
  std::string_view value;  // JSON
  std::string_view outcome;
};

// One table per kind: accepted inputs with the value they leave in effect, and refusals
// with the exact text.
TEST(SetOption, EachKindTakesAndRefusesAsDocumented) {
  const SetCase cases[] = {
      // bool
      {"mail.compose.showBcc", "true", "true"},
      {"mail.compose.showBcc", R"("On")", "true"},
      {"mail.compose.showBcc", R"("FALSE")", "false"},
      {"mail.compose.showBcc", R"(" on")", "error: `mail.compose.showBcc` takes true/false"},
      {"mail.compose.showBcc", "1", "error: `mail.compose.showBcc` takes true/false"},
      // int
      {"mail.save.autoSaveMinutes", R"("+5")", "5"},
      {"mail.save.autoSaveMinutes", "5", "5"},
      {"mail.save.autoSaveMinutes", "5.0", "5"},
      {"mail.save.autoSaveMinutes", R"(" 5 ")", "5"},
      {"mail.save.autoSaveMinutes", "99", "99"},
      {"mail.save.autoSaveMinutes", "0",
       "error: `mail.save.autoSaveMinutes` takes a whole number from 1 to 99"},
      {"mail.save.autoSaveMinutes", "100",
       "error: `mail.save.autoSaveMinutes` takes a whole number from 1 to 99"},
      {"mail.save.autoSaveMinutes", "5.5",
       "error: `mail.save.autoSaveMinutes` takes a whole number from 1 to 99"},
      {"mail.save.autoSaveMinutes", R"("5 min")",
       "error: `mail.save.autoSaveMinutes` takes a whole number from 1 to 99"},
      {"mail.save.autoSaveMinutes", R"("+")",
       "error: `mail.save.autoSaveMinutes` takes a whole number from 1 to 99"},
      {"mail.save.autoSaveMinutes", R"("99999999999999999999")",
       "error: `mail.save.autoSaveMinutes` takes a whole number from 1 to 99"},
      {"calendar.timeZone", R"("-720")", "-720"},
      {"calendar.timeZone", "-721",
       "error: `calendar.timeZone` takes a whole number from -720 to 840"},
      {"calendar.timeZone", "1e15",
       "error: `calendar.timeZone` takes a whole number from -720 to 840"},
      // choice
      {"mail.compose.defaultFormat", R"("Plain Text")", R"("plain")"},
      {"mail.compose.defaultFormat", "2", R"("plain")"},
      {"mail.compose.defaultFormat", R"(" RICH ")", R"("rich")"},
      {"mail.compose.defaultFormat", "3",
       "error: `mail.compose.defaultFormat` takes one of html, rich, plain"},
      {"mail.compose.defaultFormat", "-1",
       "error: `mail.compose.defaultFormat` takes one of html, rich, plain"},
      {"mail.compose.defaultFormat", "1.0",
       "error: `mail.compose.defaultFormat` takes one of html, rich, plain"},
      {"mail.reply.forwardText", R"("none")",
       "error: `mail.reply.forwardText` takes one of include, attach, indent, prefix"},
      // text: untrimmed, counted in characters, one line
      {"mail.reply.prefaceName", R"("  Ann")", R"("  Ann")"},
      {"mail.reply.prefaceName", R"("a\nb")",
       "error: `mail.reply.prefaceName` takes a single line of at most 128 characters"},
      {"mail.reply.prefaceName", R"("a\u0085b")",
       "error: `mail.reply.prefaceName` takes a single line of at most 128 characters"},
      {"mail.reply.prefaceName", "5", "error: `mail.reply.prefaceName` takes a string"},
      {"general.initials", R"("ÄÖÜÄÖÜÄÖÜÄÖÜÄÖÜÄ")", R"("ÄÖÜÄÖÜÄÖÜÄÖÜÄÖÜÄ")"},  // 16, 32 bytes
      {"general.initials", R"("ÄÖÜÄÖÜÄÖÜÄÖÜÄÖÜÄÖ")",
       "error: `general.initials` takes a single line of at most 16 characters"},
      // time and time range
      {"tasks.reminderTime", R"("7:30pm")", R"("19:30")"},
      {"tasks.reminderTime", R"("24:00")",
       "error: `tasks.reminderTime` takes a time of day like \"08:00\""},
      {"calendar.workHours", R"("9am-5pm")", R"("09:00-17:00")"},
      {"calendar.workHours", R"("9:00-9:00")",
       "error: `calendar.workHours` takes a range like \"08:00-17:00\" (start before end)"},
      {"calendar.workHours", R"("17:00-08:00")",
       "error: `calendar.workHours` takes a range like \"08:00-17:00\" (start before end)"},
      {"calendar.workHours", R"("9")",
       "error: `calendar.workHours` takes a range like \"08:00-17:00\" (start before end)"},
      // days
      {"calendar.workWeek", R"("sat, Sunday")", R"(["sun","sat"])"},
      {"calendar.workWeek", R"(["sat", 1, "sat"])", R"(["mon","sat"])"},
      {"calendar.workWeek", R"("mon,,tue")",
       "error: `calendar.workWeek` takes weekdays (sun, mon, \u2026, sat)"},
      {"calendar.workWeek", "[]", "error: `calendar.workWeek` takes at least one weekday"},
      {"calendar.workWeek", R"("mon,mon,mon,mon,mon,mon,mon,mon")",
       "error: `calendar.workWeek` takes at most seven weekdays"},
      {"calendar.workWeek", "{}", "error: `calendar.workWeek` takes a list of weekdays"},
      // list
      {"mail.focused.otherSenders", R"([" Ann@X.org", "ann@x.ORG", "  ", "bo@y.org"])",
       R"(["Ann@X.org","bo@y.org"])"},
      {"mail.focused.otherSenders", R"(["a", 5])",
       "error: `mail.focused.otherSenders` takes a list of strings"},
      {"mail.focused.otherSenders", R"("a")",
       "error: `mail.focused.otherSenders` takes a list of strings"},
      {"mail.focused.otherSenders", R"(["a\tb"])",
       "error: `mail.focused.otherSenders` takes entries of at most 1024 characters on one line"},
      // object
      {"state.printSetup", R"({"memo": {"margin": 10}})", R"({"memo":{"margin":10}})"},
      {"state.printSetup", "[]", "error: `state.printSetup` takes an object"},
      // refused keys
      {"view.statusBar", "false", "error: `view.statusBar` is held by the session view state"},
      {"Mail.compose.showBcc", "true", "error: unknown option `Mail.compose.showBcc`"},
  };
  for (const SetCase& c : cases) {
    OptionValues values;
    EXPECT_EQ(set(values, c.key, c.value), c.outcome) << c.key << " = " << c.value;
  }
}

TEST(SetOption, SizeLimitsCountCharactersAndBytesExactly) {
  OptionValues values;
  const std::string name128(128, 'n');
  EXPECT_EQ(set(values, "mail.reply.prefaceName", "\"" + name128 + "\""), "\"" + name128 + "\"");
  EXPECT_EQ(set(values, "mail.reply.prefaceName", "\"" + name128 + "n\""),
            "error: `mail.reply.prefaceName` takes a single line of at most 128 characters");

  std::string big = R"({"k":")" + std::string(65536 - 8, 'x') + R"("})";
  ASSERT_EQ(big.size(), 65536u);
  EXPECT_TRUE(set_option(values, "state.printSetup", parse(big)));
  big.insert(7, "x");
  EXPECT_EQ(set(values, "state.printSetup", big),
            "error: `state.printSetup` takes an object of at most 65536 bytes");

  base::JsonArray senders;
  for (int i = 0; i <= 1000; ++i) senders.emplace_back("s" + std::to_string(i));
  EXPECT_EQ(set_option(values, "mail.focused.otherSenders", senders).error(),
            "`mail.focused.otherSenders` takes at most 1000 entries");
  EXPECT_EQ(set(values, "mail.focused.otherSenders", "[\"" + std::string(1024, 'e') + "\"]"),
            "[\"" + std::string(1024, 'e') + "\"]");
  EXPECT_EQ(set(values, "mail.focused.otherSenders", "[\"" + std::string(1025, 'e') + "\"]"),
            "error: `mail.focused.otherSenders` takes entries of at most 1024 characters on one "
            "line");

  const std::string long_key(100, 'k');
  EXPECT_EQ(set_option(values, long_key, true).error(),
            "unknown option `" + std::string(80, 'k') + "`");
}

TEST(SetOption, OnlyValuesOtherThanTheDefaultAreKeptAndChangesAreCounted) {
  OptionValues values;
  EXPECT_EQ(set(values, "mail.compose.defaultFormat", R"("Plain Text")"), R"("plain")");
  EXPECT_EQ(values.changes, 1u);
  EXPECT_EQ(set(values, "mail.compose.defaultFormat", "2"), R"("plain")");
  EXPECT_EQ(values.changes, 1u);  // the same value again changes nothing
  EXPECT_EQ(set(values, "mail.compose.defaultFormat", R"("HTML")"), R"("html")");
  EXPECT_TRUE(values.values.empty());
  EXPECT_EQ(values.changes, 2u);
  EXPECT_EQ(set(values, "calendar.workWeek", R"("fri, mon,tue ,wed,thu")"),
            R"(["mon","tue","wed","thu","fri"])");
  EXPECT_TRUE(values.values.empty());
  EXPECT_EQ(values.changes, 2u);
  EXPECT_FALSE(set_option(values, "mail.save.autoSaveMinutes", 0));
  EXPECT_EQ(values.changes, 2u);
}

TEST(OptionLookup, TypedReadsFallBackToTheirEmptyValues) {
  OptionValues values;
  ASSERT_TRUE(set_option(values, "mail.focused.otherSenders", parse(R"(["a@x"])")));
  EXPECT_EQ(option_lookup(values, "view.statusBar"), std::nullopt);
  EXPECT_EQ(option_lookup(values, "nope"), std::nullopt);
  EXPECT_EQ(option_lookup(values, "mail.send.defaultImportance"), base::JsonValue("normal"));
  EXPECT_TRUE(option_bool(values, "mail.send.attachmentReminder"));
  EXPECT_FALSE(option_bool(values, "view.favorites"));
  EXPECT_FALSE(option_bool(values, "mail.format.wrapAt"));
  EXPECT_EQ(option_int(values, "mail.format.wrapAt"), 76);
  EXPECT_EQ(option_int(values, "calendar.timeZone"), 0);
  EXPECT_EQ(option_int(values, "general.theme"), 0);
  EXPECT_EQ(option_string(values, "general.theme"), "light");
  EXPECT_EQ(option_string(values, "mail.format.wrapAt"), "");
  EXPECT_EQ(option_string_list(values, "mail.focused.otherSenders"),
            (std::vector<std::string>{"a@x"}));
  EXPECT_TRUE(option_string_list(values, "general.theme").empty());
  EXPECT_EQ(looked_up_int(parse("1.0")), 0);
  EXPECT_EQ(looked_up_int(parse("18446744073709551615")), 0);
  EXPECT_EQ(looked_up_string_list(parse(R"(["a", 1, "b"])")), (std::vector<std::string>{"a", "b"}));
}

TEST(ImportStoredSettings, KeepsWhatTheTableTakesAndNamesWhatItDrops) {
  auto [values, messages] = import_stored_settings(parse(R"({
      "general.theme": "Dark", "mail.format.wrapAt": 500, "zz.unknown": 1,
      "view.favorites": false, "mail.compose.defaultFormat": "html"})"));
  EXPECT_EQ(values.values.size(), 1u);
  EXPECT_EQ(option_string(values, "general.theme"), "dark");
  EXPECT_EQ(values.changes, 0u);
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "mail.format.wrapAt: `mail.format.wrapAt` takes a whole number from 30 "
                          "to 132",
                          "view.favorites: `view.favorites` is held by the session view state",
                          "zz.unknown: unknown option `zz.unknown`",
                      }));
  for (std::string_view other : {"[]", R"("x")", "null", "7"}) {
    auto [none, quiet] = import_stored_settings(parse(other));
    EXPECT_TRUE(none.values.empty());
    EXPECT_TRUE(quiet.empty());
  }
}

TEST(OptionsOfPage, ListsThePageAndTheBorrowedAccessibilityRows) {
  const auto rows = options_of_page("accessibility");
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0].second->key, "accessibility.warnings");
  EXPECT_EQ(rows[9].second->key, "accessibility.autoAltText");
  EXPECT_EQ(rows[10].second->key, "general.screenTips");
  EXPECT_EQ(rows[11].second->key, "mail.other.noAutoExpandConversations");
  EXPECT_EQ(rows[12].second->key, "mail.send.mentions");
  EXPECT_EQ(rows[12].first, "Application display options");
  EXPECT_EQ(rows[12].second->group, "Send messages");
  EXPECT_TRUE(options_of_page("Accessibility").empty());
  EXPECT_EQ(options_of_page("stationery").size(), 2u);
}

TEST(ParseTimeOfDay, ReadsTwentyFourHourAndTwelveHourTimes) {
  const std::pair<std::string_view, std::optional<int>> cases[] = {
      {"8", 480},        {"8:5", 485},     {"08:05", 485}, {"8:05 PM", 1205}, {"12am", 0},
      {"12pm", 720},     {"7:30pm", 1170}, {"0:00", 0},    {"23:59", 1439},   {" 9 AM ", 540},
      {"24:00", {}},     {"8:60", {}},     {"13pm", {}},   {"0am", {}},       {"8.30", {}},
      {" 07 : 30 ", {}}, {"", {}},         {"am", {}},     {"123", {}},       {"8:", {}},
      {"-1", {}},        {"+8", {}},
  };
  for (const auto& [text, minutes] : cases) {
    EXPECT_EQ(parse_time_of_day(text), minutes) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace qm::engine
