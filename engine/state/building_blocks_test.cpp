#include "engine/state/building_blocks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/testing/scratch_folder.h"
#include "engine/session.h"
#include "engine/testing/state_samples.h"
#include "engine/testing/test_commands.h"
#include "stored/list_format.h"

namespace qm::engine {
namespace {

using base::testing::file_text;
using base::testing::put_file;
using base::testing::ScratchFolder;

BuildingBlock quick_part(std::string name, std::string text = "x") {
  return BuildingBlock{"quickParts", std::move(name), {model::PreBlock{std::move(text)}}};
}

TEST(BuildingBlocksFile, ReadingRules) {
  EXPECT_EQ(read_building_blocks_file("{}").value(), BuildingBlocksFile{});
  EXPECT_EQ(read_building_blocks_file("[]").value(), BuildingBlocksFile{});
  EXPECT_EQ(read_building_blocks_file(R"({"version":7,"entries":[]})")->version, 7u);
  struct Case {
    std::string_view text, error;
  };
  for (const Case& c : {
           Case{R"({"entries":null})",
                "invalid type: null, expected a sequence at line 1 column 15"},
           Case{R"({"entries":[["quickParts","a"]]})",
                "invalid length 2, expected struct BuildingBlock with 3 elements at line 1 column "
                "29"},
           Case{R"({"entries":[{"gallery":"a","name":"b"}]})",
                "missing field `blocks` at line 1 column 37"},
           Case{R"({"entries":[{"gallery":"a","name":"b","blocks":["Nope"]}]})", ""},
       }) {
    auto read = read_building_blocks_file(c.text);
    if (c.error.empty()) {
      EXPECT_FALSE(read.has_value()) << c.text;
    } else {
      EXPECT_EQ(read ? std::string() : read.error(), c.error) << c.text;
    }
  }
}

TEST(BuildingBlocksFile, WrittenIndentedAndReadBackToTheSameBytes) {
  const std::string text = write_building_blocks_file({quick_part("Sig")}).value();
  EXPECT_EQ(text,
            "{\n  \"version\": 1,\n  \"entries\": [\n    {\n      \"gallery\": \"quickParts\",\n"
            "      \"name\": \"Sig\",\n      \"blocks\": [\n        {\n          \"Pre\": {\n"
            "            \"text\": \"x\"\n          }\n        }\n      ]\n    }\n  ]\n}");
  testing::Sampler s(21);
  for (int i = 0; i < 100; ++i) {
    std::vector<BuildingBlock> entries;
    for (uint64_t n = s.pick(4); n > 0; --n) entries.push_back(quick_part(s.text(), s.text()));
    const std::string first = write_building_blocks_file(entries).value();
    const auto back = read_building_blocks_file(first).value();
    EXPECT_EQ(back.entries, entries);
    EXPECT_EQ(write_building_blocks_file(back.entries).value(), first);
  }
  // Blocks nested past what a reader takes are refused, not written.
  model::Block deep = model::PreBlock{"x"};
  for (int i = 0; i < 60; ++i) deep = model::QuoteBlock{{deep}};
  EXPECT_FALSE(
      write_building_blocks_file({BuildingBlock{"quickParts", "deep", {deep}}}).has_value());
}

TEST(BuildingBlocksProfile, LoadsWithinLimitsAndSetsAsideAFileItCannotUse) {
  ScratchFolder folder;
  Session session = testing::open_profile(folder.path(), testing::sample_data());
  const auto path = folder / "building-blocks.json";
  EXPECT_TRUE(load_building_block_entries(session).empty());

  std::vector<BuildingBlock> many;
  for (int i = 0; i < 1500; ++i) many.push_back(quick_part("p" + std::to_string(i)));
  ASSERT_TRUE(save_building_blocks(session, many));
  const auto loaded = load_building_block_entries(session);
  ASSERT_EQ(loaded.size(), 1000u);
  for (const std::string& name : base::testing::folder_names(folder.path()))
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;  // no temporary file is left
  EXPECT_EQ(loaded.front().name, "p500");                     // the newest 1000 were written

  put_file(path, R"({"version":7,"entries":[{"gallery":"x","name":"n","blocks":[]}]})");
  EXPECT_EQ(load_building_block_entries(session).size(), 1u);

  // Exactly at the cap the file is read; one byte more and it is not.
  std::string padded = R"({"entries":[],"pad":")";
  padded += std::string(kMaxBuildingBlocksBytes - padded.size() - 2, ' ') + "\"}";
  put_file(path, padded);
  EXPECT_TRUE(read_building_block_entries(folder.path()).has_value());
  put_file(path, padded + " ");
  EXPECT_FALSE(read_building_block_entries(folder.path()).has_value());
  EXPECT_TRUE(load_building_block_entries(session).empty());

  const std::string broken = R"({"entries":[["quickParts","kept"]]})";
  put_file(path, broken);
  session.requests.clear();
  ASSERT_TRUE(save_building_blocks(session, {quick_part("new")}));
  EXPECT_EQ(file_text(folder / "building-blocks.json.bad"), broken);
  ASSERT_EQ(session.requests.size(), 1u);
  EXPECT_EQ(load_building_block_entries(session), std::vector<BuildingBlock>{quick_part("new")});
  ASSERT_TRUE(save_building_blocks(session, {}));
  EXPECT_EQ(session.requests.size(), 1u);  // a usable file is replaced without a notice
  EXPECT_EQ(file_text(folder / "building-blocks.json.bad"), broken);

  Session sample(testing::sample_data());
  EXPECT_TRUE(save_building_blocks(sample, {quick_part("a")}).has_value());
  EXPECT_TRUE(load_building_block_entries(sample).empty());
}

TEST(BuildingBlocksProfile, AFileThatCannotBeSetAsideIsNeverOverwritten) {
  ScratchFolder folder;
  Session session = testing::open_profile(folder.path(), testing::sample_data());
  const std::string broken = "{\"entries\": [";
  put_file(folder / "building-blocks.json", broken);
  std::filesystem::create_directories(folder / "building-blocks.json.bad" / "full");
  auto saved = save_building_blocks(session, {quick_part("new")});
  ASSERT_FALSE(saved.has_value());
  EXPECT_TRUE(saved.error().starts_with("the building blocks could not be saved: "))
      << saved.error();
  EXPECT_EQ(file_text(folder / "building-blocks.json"), broken);
}

TEST(BuildingBlockLists, SavingReplacesByNameAndKeepsTheCaps) {
  std::vector<BuildingBlock> entries = {quick_part("Sig"), quick_part("Other")};
  BuildingBlock auto_text = quick_part("sig");
  auto_text.gallery = "autoText";
  add_building_block(entries, auto_text);
  add_building_block(entries, quick_part("SIG", "new"));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Other");
  EXPECT_EQ(entries[2], quick_part("SIG", "new"));

  const std::vector<model::ListFormat> levels = {
      model::BulletFormat{"•"},
      model::NumberFormat{model::NumberStyle::LowerRoman, "(", ")", true}};
  EXPECT_EQ(list_style_entry("   ", levels).error(), "a list style needs a name");
  const BuildingBlock style = list_style_entry("  Outline ", levels).value();
  EXPECT_EQ(style.name, "Outline");
  EXPECT_EQ(std::get<model::PreBlock>(style.blocks[0]).text,
            R"x([{"Bullet":{"glyph":"•"}},{"Number":{"style":"LowerRoman","prefix":"(",)x"
            R"x("suffix":")","chain":true}}])x");
  EXPECT_EQ(list_style_levels(style), levels);
  for (std::string_view text : {"[]", "not json", R"(["Bullet"])"})
    EXPECT_EQ(
        list_style_levels(BuildingBlock{"listStyles", "s", {model::PreBlock{std::string(text)}}}),
        std::nullopt)
        << text;
  EXPECT_EQ(list_style_levels(
                list_style_entry("ten", std::vector<model::ListFormat>(10, levels[0])).value()),
            std::nullopt);

  std::vector<BuildingBlock> styles = {quick_part("first")};
  for (int i = 0; i < 101; ++i)
    add_building_block(styles, list_style_entry("s" + std::to_string(i), levels).value());
  EXPECT_EQ(styles.size(), 101u);
  EXPECT_EQ(styles[0].name, "first");  // the oldest list style went, not the oldest entry
  EXPECT_EQ(styles[1].name, "s1");
}

}  // namespace
}  // namespace qm::engine
