#include "engine/settings/session_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/json_value_reader.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "engine/derived_options.h"
#include "engine/dispatcher.h"
#include "engine/search/search_state.h"
#include "engine/session.h"
#include "engine/settings/settings_file.h"
#include "engine/testing/test_commands.h"

namespace qm::engine {
namespace {

using base::testing::file_text;
using base::testing::put_file;
using base::testing::ScratchFolder;

base::JsonValue parse(std::string_view text) {
  auto value = base::read_json(text);
  EXPECT_TRUE(value) << text;
  return value ? *value : base::JsonValue();
}

// Answers what a compose window's toggle would: {"showBcc": true}.
CommandResult show_bcc(Session&, const base::JsonValue&) {
  return parse(R"({"compose": 1, "showBcc": true})");
}

std::vector<CommandSpec> commands() {
  std::vector<CommandSpec> specs = testing::test_command_table();
  specs.push_back(
      CommandSpec{"compose.showBcc", "Show Bcc", "", "", "", &always_available, &show_bcc, false});
  return specs;
}

Session open(const std::filesystem::path& folder) {
  auto session = Session::open(folder, {}, commands());
  if (!session) throw std::runtime_error(fmt_command_error(session.error()));
  return std::move(*session);
}

// Runs a command that changes nothing but lets the settings follow.
void nothing(Session& s) {
  ASSERT_TRUE(execute_command(s, "test.select", parse(R"({"ids": []})")));
}

std::vector<std::string> notices(const Session& s) {
  std::vector<std::string> texts;
  for (const UiRequest& r : s.requests) {
    if (const auto* e = std::get_if<ui::Error>(&r)) texts.push_back(e->text);
  }
  return texts;
}

TEST(SessionSettings, AProfileWithoutAFileStartsWithDefaultsAndWritesOnlyAChange) {
  ScratchFolder dir;
  Session s = open(dir.path());
  EXPECT_TRUE(s.options.values.empty());
  EXPECT_TRUE(s.requests.empty());
  nothing(s);
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));

  ASSERT_TRUE(set_option(s.options, "mail.format.wrapAt", 100));
  nothing(s);
  const base::JsonValue written = parse(file_text(dir / "settings.json"));
  EXPECT_EQ(*written.find("version"), base::JsonValue(1));
  EXPECT_EQ(*written.find("settings"), parse(R"({"mail.format.wrapAt": 100})"));
  EXPECT_TRUE(written.find("view")->find("zoom"));
  EXPECT_EQ(*written.find("recentSearches"), base::JsonValue(base::JsonArray{}));

  // Nothing changed since: the file is not written again.
  std::filesystem::remove(dir / "settings.json");
  nothing(s);
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
}

TEST(SessionSettings, WhatWasSavedComesBackAtTheNextOpening) {
  ScratchFolder dir;
  {
    Session s = open(dir.path());
    ASSERT_TRUE(set_option(s.options, "general.userName", "Ann"));
    s.view.zoom = 150;
    s.view.search = "typed but not searched";
    s.view.minimized = true;
    s.search->recent = {"from:bo", "budget"};
    nothing(s);
    ASSERT_TRUE(s.close());
  }
  Session again = open(dir.path());
  EXPECT_EQ(option_string(again, "general.userName"), "Ann");
  EXPECT_EQ(again.view.zoom, 150);
  EXPECT_EQ(again.view.search, "");
  EXPECT_FALSE(again.view.minimized);
  EXPECT_EQ(again.search->recent, (std::vector<std::string>{"from:bo", "budget"}));
  EXPECT_EQ(again.last_settings_text, serialize_settings(again));
}

TEST(SessionSettings, AFileOfOtherFormsLoadsWhatItCanWithoutRewritingIt) {
  ScratchFolder dir;
  base::JsonArray searches;
  for (int i = 0; i < 15; ++i) searches.emplace_back(i == 2 ? " \t" : "s" + std::to_string(i));
  const std::string text = *base::to_json(base::JsonObject{
      {"settings", parse(R"({"general.theme": "Dark", "mail.format.wrapAt": 500, "x.y": 1})")},
      {"view", 5},
      {"recentSearches", searches},
  });
  put_file(dir / "settings.json", text);
  base::LogCapture log;
  Session s = open(dir.path());
  EXPECT_EQ(option_string(s, "general.theme"), "dark");
  EXPECT_TRUE(s.view.dark);  // the theme option is mirrored into the view
  EXPECT_EQ(s.options.values.size(), 1u);
  EXPECT_EQ(s.view.zoom, 100);
  EXPECT_EQ(s.search->recent.size(), 10u);
  EXPECT_EQ(s.search->recent.back(), "s10");  // the blank one does not count
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, kSessionLogTarget,
                           "settings.json: ignored mail.format.wrapAt: `mail.format.wrapAt` takes "
                           "a whole number from 30 to 132"));
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, kSessionLogTarget,
                           "settings.json: ignored x.y: unknown option `x.y`"));
  EXPECT_TRUE(s.requests.empty());
  nothing(s);
  EXPECT_EQ(file_text(dir / "settings.json"), text);
}

TEST(SessionSettings, AnUnreadableFileIsSetAsideAndNotReplacedUntilSomethingChanges) {
  const std::string_view broken[] = {R"({"version": 1, "version": 1})",
                                     "{\"settings\": ", "[1, {}, {}, [], 5]"};
  for (std::string_view text : broken) {
    ScratchFolder dir;
    put_file(dir / "settings.json", text);
    base::LogCapture log;
    Session s = open(dir.path());
    ASSERT_EQ(notices(s).size(), 1u) << text;
    EXPECT_TRUE(notices(s)[0].starts_with("Your settings could not be read ("));
    EXPECT_TRUE(notices(s)[0].ends_with("); Quillmere started with the default settings."));
    EXPECT_TRUE(
        log.contains(base::LogLevel::Error, kSessionLogTarget, "settings.json unreadable: "));
    EXPECT_EQ(file_text(dir / "settings.json.bad"), text);
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
    nothing(s);
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
    ASSERT_TRUE(set_option(s.options, "qat.show", false));
    nothing(s);
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.json"));
    EXPECT_EQ(file_text(dir / "settings.json.bad"), text);
  }
}

TEST(SessionSettings, AFileTheSystemCannotReadIsLeftInPlaceAndNeverOverwritten) {
  ScratchFolder dir;
  std::filesystem::create_directories(dir / "settings.json" / "inside");
  base::LogCapture log;
  Session s = open(dir.path());
  ASSERT_EQ(notices(s).size(), 1u);
  EXPECT_NE(notices(s)[0].find("leaves settings.json as it is"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.bad"));

  ASSERT_TRUE(set_option(s.options, "qat.show", false));
  auto saved = save_settings(s);
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().text.find("could not be read when the profile was opened"),
            std::string::npos);
  nothing(s);  // the dispatcher logs the refusal; the command itself stands
  EXPECT_TRUE(log.contains(base::LogLevel::Error, kSessionLogTarget, "cannot write "));
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.json" / "inside"));
}

TEST(SessionSettings, MirroredOptionsFollowTheirRules) {
  Session s(testing::sample_data(), {});
  const auto force = [&](std::string_view key, base::JsonValue value) {
    s.options.values[std::string(key)] = std::move(value);
    mirror_settings_into_state(s, key);
  };
  force("advanced.sendReceiveMinutes", -5);
  EXPECT_EQ(s.view.auto_send_receive_minutes, 30u);
  force("advanced.sendReceiveMinutes", 2.5);
  EXPECT_EQ(s.view.auto_send_receive_minutes, 0u);
  force("advanced.sendReceiveMinutes", uint64_t{5000000000});
  EXPECT_EQ(s.view.auto_send_receive_minutes, 30u);
  force("advanced.sendReceiveMinutes", 45);
  EXPECT_EQ(s.view.auto_send_receive_minutes, 45u);
  force("advanced.sendImmediately", "yes");
  EXPECT_FALSE(s.view.send_immediately);
  s.view.dark = true;
  force("general.theme", "system");
  EXPECT_TRUE(s.view.dark);
  force("general.theme", "light");
  EXPECT_FALSE(s.view.dark);
  force("search.scope", "allItems");
  EXPECT_EQ(s.view.search_scope, SearchScope::AllItems);
  force("search.scope", "everywhere");
  EXPECT_EQ(s.view.search_scope, SearchScope::AllItems);
  force("search.includeDeleted", true);
  EXPECT_TRUE(s.search->include_deleted);
  force("calendar.timeZone", -300);
  EXPECT_EQ(s.calendar_offset_min, -300);
  force("calendar.timeZone", uint64_t{1} << 40);
  EXPECT_EQ(s.calendar_offset_min, 0);
}

TEST(SessionSettings, AfterEveryCommandTheSessionsValuesReachTheOptions) {
  ScratchFolder dir;
  Session s = open(dir.path());
  s.view.auto_send_receive_minutes = 45;
  s.view.send_immediately = false;
  s.view.search_scope = SearchScope::Subfolders;
  s.search->include_deleted = true;
  s.calendar_offset_min = 60;
  s.view.dark = true;
  ASSERT_TRUE(execute_command(s, "compose.showBcc", base::JsonObject{}));
  const base::JsonValue settings = *parse(file_text(dir / "settings.json")).find("settings");
  EXPECT_EQ(settings, parse(R"({
      "advanced.sendImmediately": false, "advanced.sendReceiveMinutes": 45,
      "calendar.timeZone": 60, "general.theme": "dark", "mail.compose.showBcc": true,
      "search.includeDeleted": true, "search.scope": "subfolders"})"));

  // A value the option refuses leaves the option alone; "system" is never rewritten.
  s.view.auto_send_receive_minutes = 5000;
  ASSERT_TRUE(set_option(s.options, "general.theme", "system"));
  s.view.dark = false;
  nothing(s);
  EXPECT_EQ(option_int(s, "advanced.sendReceiveMinutes"), 45);
  EXPECT_EQ(option_string(s, "general.theme"), "system");
  s.view.dark = true;
  ASSERT_TRUE(set_option(s.options, "general.theme", "dark"));
  s.view.dark = false;
  nothing(s);
  EXPECT_EQ(option_string(s, "general.theme"), "light");
}

TEST(SessionSettings, TheStartFolderPrefersPathsThenNamesInFolderOrder) {
  ScratchFolder dir;
  model::Mailbox data = testing::sample_data();
  const model::Folder* projects = nullptr;
  for (const model::Folder& f : data.folders) {
    if (f.name == "Projects") projects = &f;
  }
  ASSERT_NE(projects, nullptr);
  const model::FolderId projects_id = projects->id;
  put_file(dir / "settings.json",
           R"({"settings": {"advanced.startFolder": " \\Inbox\\Projects\\ "}})");
  {
    Session s = testing::open_profile(dir.path(), data);
    EXPECT_EQ(s.current_folder, projects_id);
    EXPECT_EQ(s.view.module, Module::Mail);
    ASSERT_TRUE(s.close());
  }
  put_file(dir / "settings.json", R"({"settings": {"advanced.startFolder": "CALENDAR"}})");
  {
    Session s = open(dir.path());
    EXPECT_EQ(s.view.module, Module::Calendar);
    EXPECT_EQ(s.data.folders.find(s.current_folder)->name, "Calendar");
    EXPECT_TRUE(s.selection.empty());
    ASSERT_TRUE(s.close());
  }
  put_file(dir / "settings.json", R"({"settings": {"advanced.startFolder": "nowhere"}})");
  Session s = open(dir.path());
  EXPECT_EQ(s.view.module, Module::Mail);
  EXPECT_EQ(s.data.folders.find(s.current_folder)->name, "Inbox");
}

TEST(SessionSettings, AnInMemorySessionNeverTouchesAFile) {
  Session s(testing::sample_data(), commands());
  ASSERT_TRUE(set_option(s.options, "qat.show", false));
  nothing(s);
  EXPECT_EQ(serialize_settings(s), std::nullopt);
  EXPECT_TRUE(save_settings(s));
}

}  // namespace
}  // namespace qm::engine
