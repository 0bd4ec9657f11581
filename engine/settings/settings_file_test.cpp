#include "engine/settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/json_value_reader.h"
#include "base/testing/scratch_folder.h"

namespace qm::engine {
namespace {

using base::testing::file_text;
using base::testing::put_file;
using base::testing::ScratchFolder;

base::JsonValue parse(std::string_view text) {
  return *base::read_json(text);
}

TEST(SettingsFileForm, IsWrittenIndentedInMemberOrderWithSortedObjects) {
  OptionValues options;
  ASSERT_TRUE(set_option(options, "general.theme", "dark"));
  ASSERT_TRUE(set_option(options, "calendar.workWeek", "mon"));
  const SettingsFile file = settings_file_from_parts(
      options, parse(R"({"zoom": 100, "collapsed_groups": {"9": ["a"], "10": []}})"),
      {"from:ann", "Grüße"});
  EXPECT_EQ(*serialize_settings_file(file),
            "{\n"
            "  \"version\": 1,\n"
            "  \"settings\": {\n"
            "    \"calendar.workWeek\": [\n"
            "      \"mon\"\n"
            "    ],\n"
            "    \"general.theme\": \"dark\"\n"
            "  },\n"
            "  \"view\": {\n"
            "    \"collapsed_groups\": {\n"
            "      \"10\": [],\n"
            "      \"9\": [\n"
            "        \"a\"\n"
            "      ]\n"
            "    },\n"
            "    \"zoom\": 100\n"
            "  },\n"
            "  \"recentSearches\": [\n"
            "    \"from:ann\",\n"
            "    \"Grüße\"\n"
            "  ]\n"
            "}");
  EXPECT_EQ(
      *serialize_settings_file(settings_file_from_parts({}, base::JsonObject{}, {})),
      "{\n  \"version\": 1,\n  \"settings\": {},\n  \"view\": {},\n  \"recentSearches\": []\n}");
  EXPECT_EQ(*read_settings_file(*serialize_settings_file(file)), file);
}

TEST(SettingsFileForm, ReadsObjectsAndShortArraysAndRefusesTheRest) {
  struct Case {
    std::string_view text;
    std::string_view error;  // empty: reads
  };
  const Case cases[] = {
      {"{}", ""},
      {"[]", ""},
      {"[1]", ""},
      {R"([1, {"a": 1}, null, ["x"]])", ""},
      {R"({"view": 5, "settings": "x", "other": {"deep": [1]}})", ""},
      {R"([1, {}, {}, [], 5])", "trailing characters"},
      {R"({"version": 1, "version": 1})", "duplicate field `version`"},
      {R"({"recentSearches": ["a", 1]})", "invalid type"},
      {R"({"version": -1})", "invalid value"},
      {R"({} x)", "trailing characters"},
      {"7", "invalid type"},
  };
  for (const Case& c : cases) {
    auto file = read_settings_file(c.text);
    if (c.error.empty()) {
      EXPECT_TRUE(file) << c.text << ": " << file.error();
    } else {
      ASSERT_FALSE(file) << c.text;
      EXPECT_NE(file.error().find(c.error), std::string::npos) << c.text << ": " << file.error();
      EXPECT_NE(file.error().find(" at line 1 column "), std::string::npos) << file.error();
    }
  }
  const SettingsFile empty = *read_settings_file("{}");
  EXPECT_EQ(empty.version, 0u);
  EXPECT_TRUE(empty.settings.is_null());
  EXPECT_TRUE(empty.recent_searches.empty());
}

TEST(SettingsFileForm, NestingStopsAt127Levels) {
  const auto nested = [](int levels) {
    // The root object is the first level.
    return R"({"view":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
  };
  EXPECT_TRUE(read_settings_file(nested(127)));
  EXPECT_FALSE(read_settings_file(nested(128)));
}

TEST(SettingsFileDisk, LoadsWhatIsThereAndTellsContentFaultsFromSystemFaults) {
  ScratchFolder dir;
  EXPECT_EQ(*load_settings_file(dir.path()), std::nullopt);

  // Exactly the limit is read; one byte more is refused without being parsed.
  std::string text = R"({"version": 1})";
  text.resize(kMaxSettingsFileBytes, ' ');
  put_file(dir / "settings.json", text);
  auto loaded = load_settings_file(dir.path());
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ((*loaded)->version, 1u);
  text.push_back(' ');
  put_file(dir / "settings.json", text);
  loaded = load_settings_file(dir.path());
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().content);
  EXPECT_EQ(loaded.error().text,
            (dir / "settings.json").string() + " is larger than 8388608 bytes");

  put_file(dir / "settings.json", R"({"settings": {)");
  loaded = load_settings_file(dir.path());
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().content);
  EXPECT_NE(loaded.error().text.find(" at line 1 column "), std::string::npos);

  std::filesystem::remove(dir / "settings.json");
  std::filesystem::create_directory(dir / "settings.json");
  loaded = load_settings_file(dir.path());
  ASSERT_FALSE(loaded);
  EXPECT_FALSE(loaded.error().content) << loaded.error().text;
}

TEST(SettingsFileDisk, AWriteReplacesTheFileWholeOrLeavesItAsItWas) {
  ScratchFolder dir;
  ASSERT_TRUE(write_settings_file(dir.path(), "first"));
  ASSERT_TRUE(write_settings_file(dir.path(), "second"));
  EXPECT_EQ(file_text(dir / "settings.json"), "second");
  EXPECT_EQ(base::testing::folder_names(dir.path()), std::set<std::string>{"settings.json"});

  // A folder in the way of the rename: the write fails and leaves nothing behind.
  ScratchFolder blocked;
  std::filesystem::create_directories(blocked / "settings.json" / "keep");
  auto failed = write_settings_file(blocked.path(), "new");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(
      failed.error().starts_with("cannot write " + (blocked / "settings.json").string() + ": "))
      << failed.error();
  EXPECT_EQ(base::testing::folder_names(blocked.path()), std::set<std::string>{"settings.json"});
  EXPECT_TRUE(std::filesystem::exists(blocked / "settings.json" / "keep"));

  auto missing = write_settings_file(dir / "gone", "x");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(
      missing.error().starts_with("cannot write " + (dir / "gone" / "settings.json").string()));
}

}  // namespace
}  // namespace qm::engine
