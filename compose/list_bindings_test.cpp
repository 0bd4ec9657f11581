#include "compose/list_bindings.h"

#include <gtest/gtest.h>

#include "compose/list_numbering.h"
#include "compose/list_structure.h"
#include "compose/selection.h"
#include "compose/testing/doc_notation.h"
#include "compose/undo.h"

namespace qm::compose {
namespace {

using testing::window_with;

const model::ListFormat kStar = bullet_format("*");
const model::ListFormat kParen = number_format(model::NumberStyle::LowerAlpha, "(", ")");

std::vector<std::string> labels(const ComposeWindow& w) {
  std::vector<std::string> out;
  for (const auto& m : list_item_markers(w)) out.push_back(m.label);
  return out;
}

TEST(ListBindings, CensusInPreOrder) {
  const ComposeWindow w = window_with(
      "UL[[P{'first line of the first list, longer than forty characters'} OL3[[P{'x'}]]]] "
      "Q[T[C[OL1[[]]]]]");
  const auto census = list_census(w);
  ASSERT_EQ(census.size(), 3u);
  EXPECT_EQ(census[0].preview, "first line of the first list, longer tha");
  EXPECT_EQ(census[1].path, (BlockPath{0, 0, 1}));
  EXPECT_EQ(census[1].level, 1u);
  EXPECT_EQ(census[1].start, 3u);
  EXPECT_EQ(census[2].path, (BlockPath{1, 0, 0, 0, 0}));
  EXPECT_EQ(census[2].level, 0u);
  EXPECT_EQ(census[2].preview, "");
  EXPECT_EQ(census[2].item_count, 1u);
}

TEST(ListBindings, EntriesFollowTheirListsToTheNearestMatch) {
  ComposeWindow w = window_with("UL[[P{'same'}]] UL[[P{'same'}]]", {{0, 0, 0}, 0});
  ASSERT_TRUE(set_list_levels(w, {kStar}, false));
  set_cursor(w, {{1, 0, 0}, 0});
  ASSERT_TRUE(set_list_levels(w, {bullet_format("+")}, false));
  // A list is inserted before both.
  w.body.blocks.insert(0, to_block(testing::parse_blocks("UL[[P{'new'}]]")[0]));
  refresh_list_formats(w);
  ASSERT_EQ(w.list_formats.size(), 2u);
  EXPECT_EQ(w.list_formats[0].ordinal, 1u);
  EXPECT_EQ(w.list_formats[0].levels[0], kStar);
  EXPECT_EQ(w.list_formats[1].ordinal, 2u);
  EXPECT_EQ(labels(w), (std::vector<std::string>{"*", "+"}));
}

TEST(ListBindings, AConvertedListLosesItsEntry) {
  ComposeWindow w = window_with("UL[[P{'a'}][P{'b'}]]", {{0, 0, 0}, 0});
  ASSERT_TRUE(set_list_levels(w, {kStar}, false));
  apply_list_format(w, ListChoice::Numbered, 1);
  EXPECT_FALSE(list_descriptions(w)[0].format.has_value());  // the kind check
  EXPECT_TRUE(list_item_markers(w).empty());
  refresh_list_formats(w);
  EXPECT_TRUE(w.list_formats.empty());
}

TEST(ListBindings, EnclosingNumbers) {
  ComposeWindow w = window_with("OL5[[P{'a'}][P{'b'}][P{'c'} UL[[P{'d'} OL1[[P{'e'}][P{'f'}]]]]]]",
                                {{0, 2, 1, 0, 1, 0, 0}, 0});
  ASSERT_TRUE(
      set_list_levels(w, {model::NumberFormat{model::NumberStyle::Decimal, "", ")", true}}, false));
  EXPECT_EQ(labels(w), (std::vector<std::string>{"7.1)", "7.2)"}));
  const auto markers = list_item_markers(w);
  EXPECT_EQ(markers[1].default_label, "2.");
  EXPECT_EQ(markers[1].list_path, (BlockPath{0, 2, 1, 0, 1}));
}

TEST(ListBindings, OutermostBindsTheOuterListAndItsLevels) {
  ComposeWindow w =
      window_with("UL[[P{'a'} UL[[P{'b'} UL[[P{'c'}]]]]]]", {{0, 0, 1, 0, 1, 0, 0}, 0});
  ASSERT_TRUE(set_list_levels(w, {bullet_format("3")}, false));
  ASSERT_TRUE(set_list_levels(w, *list_style_library("diamonds"), true));
  ASSERT_EQ(w.list_formats.size(), 1u);
  EXPECT_EQ(w.list_formats[0].ordinal, 0u);
  EXPECT_EQ(current_list_format(w), bullet_format("\xE2\x96\xAA"));  // level 3 of the style
  EXPECT_TRUE(set_list_levels(w, {bullet_format("i")}, false));
  EXPECT_EQ(current_list_format(w), bullet_format("i"));
  set_cursor(w, {{0, 0, 0}, 0});
  EXPECT_EQ(current_list_format(w), bullet_format("\xE2\x9D\x96"));
  ComposeWindow plain = window_with("P{'x'}");
  EXPECT_FALSE(set_list_levels(plain, {kStar}, false));
  EXPECT_TRUE(list_item_markers(plain).empty());
}

TEST(ListBindings, UndoRestoresTheBindings) {
  ComposeWindow w = window_with("OL1[[P{'a'}]]", {{0, 0, 0}, 0});
  push_undo_snapshot(w);
  ASSERT_TRUE(set_list_levels(w, {kParen}, false));
  ASSERT_TRUE(undo_edit(w));
  EXPECT_TRUE(w.list_formats.empty());
  ASSERT_TRUE(redo_edit(w));
  EXPECT_EQ(labels(w), (std::vector<std::string>{"(a)"}));
}

}  // namespace
}  // namespace qm::compose
