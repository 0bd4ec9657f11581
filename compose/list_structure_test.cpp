#include "compose/list_structure.h"

#include <gtest/gtest.h>

#include "compose/selection.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_with;

TEST(ListStructure, ApplyListFormat) {
  struct Case {
    const char* name;
    const char* body;
    DocPosition anchor, focus;
    ListChoice kind;
    const char* expected;
  };
  const Case cases[] = {
      {"three paragraphs",
       "P{'a'} P{'b'} P{'c'}",
       {{0}, 0},
       {{2}, 1},
       ListChoice::Numbered,
       "OL1[[P{'a'}][P{'b'}][P{'c'}]]"},
      {"a list among them is merged",
       "P{'a'} UL[[P{'x'}][P{'y'}]] P{'c'}",
       {{0}, 0},
       {{2}, 0},
       ListChoice::Bulleted,
       "UL[[P{'a'}][P{'x'}][P{'y'}][P{'c'}]]"},
      {"the same kind takes items out",
       "OL1[[P{'1'}][P{'2'}][P{'3'}][P{'4'}][P{'5'}]]",
       {{0, 1, 0}, 0},
       {{0, 2, 0}, 1},
       ListChoice::Numbered,
       "OL1[[P{'1'}]] P{'2'} P{'3'} OL4[[P{'4'}][P{'5'}]]"},
      {"the other kind converts the whole list",
       "OL1[[P{'1'}][P{'2'}]]",
       {{0, 1, 0}, 0},
       {{0, 1, 0}, 0},
       ListChoice::Bulleted,
       "UL[[P{'1'}][P{'2'}]]"},
      {"none outside lists", "P{'a'}", {{0}, 0}, {{0}, 1}, ListChoice::None, "P{'a'}"},
      {"none on a doubly nested first item",
       "UL[[UL[[P{'x'}]] P{'y'}]]",
       {{0, 0, 0, 0, 0}, 0},
       {{0, 0, 0, 0, 0}, 0},
       ListChoice::None,
       "P{'x'} P{'y'}"},
      {"none on a nested list that is not first",
       "UL[[P{'y'} UL[[P{'x'}]]]]",
       {{0, 0, 1, 0, 0}, 0},
       {{0, 0, 1, 0, 0}, 0},
       ListChoice::None,
       "UL[[P{'y'} P{'x'}]]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeWindow w = window_with(c.body);
    w.selection = {c.anchor, c.focus};
    apply_list_format(w, c.kind, 1);
    EXPECT_EQ(dump(w.body), c.expected);
  }
}

TEST(ListStructure, SelectionStaysOnTheSameLeaves) {
  ComposeWindow w = window_with("P{'a'} P{'bc'} P{'d'}");
  w.selection = {{{1}, 1}, {{2}, 1}};
  apply_list_format(w, ListChoice::Bulleted, 1);
  EXPECT_EQ(dump(w.body), "P{'a'} UL[[P{'bc'}][P{'d'}]]");
  EXPECT_EQ(w.selection, (DocSelection{{{1, 0, 0}, 1}, {{1, 1, 0}, 1}}));
  EXPECT_TRUE(w.dirty);
}

TEST(ListStructure, UnwrapEdges) {
  Body body = testing::parse_body("UL[[]]");
  unwrap_list_items(body.blocks, {0}, 0, 99);
  EXPECT_EQ(dump(body), "P{}");
  Body numbered = testing::parse_body("OL4294967295[[P{'a'}][P{'b'}]]");
  unwrap_list_items(numbered.blocks, {0}, 0, 0);
  EXPECT_EQ(dump(numbered), "P{'a'} OL4294967295[[P{'b'}]]");  // saturates
}

TEST(ListStructure, SetListStart) {
  ComposeWindow w = window_with("OL1[[P{'a'}]] UL[[P{'b'}]]", {{0, 0, 0}, 0});
  set_list_start(w, 5);
  EXPECT_EQ(dump(w.body), "OL5[[P{'a'}]] UL[[P{'b'}]]");
  w.selection = collapsed_selection({{1, 0, 0}, 0});
  set_list_start(w, 5);
  EXPECT_EQ(dump(w.body), "OL5[[P{'a'}]] OL5[[P{'b'}]]");
}

TEST(ListStructure, DemoteAndPromote) {
  Body body = testing::parse_body("OL1[[P{'1'}][P{'2'}][P{'3'}]]");
  EXPECT_FALSE(demote_list_item(body.blocks, {0, 0, 0}));
  EXPECT_TRUE(demote_list_item(body.blocks, {0, 1, 0}));
  EXPECT_EQ(dump(body), "OL1[[P{'1'} OL1[[P{'2'}]]][P{'3'}]]");
  EXPECT_TRUE(demote_list_item(body.blocks, {0, 1, 0}));
  EXPECT_EQ(dump(body), "OL1[[P{'1'} OL1[[P{'2'}][P{'3'}]]]]");
  // The first of the nested items goes out with the one after it under it.
  EXPECT_TRUE(promote_list_item(body.blocks, {0, 0, 1, 0, 0}));
  EXPECT_EQ(dump(body), "OL1[[P{'1'}][P{'2'} OL1[[P{'3'}]]]]");
  EXPECT_TRUE(promote_list_item(body.blocks, {0, 0, 0}));
  EXPECT_EQ(dump(body), "P{'1'} OL2[[P{'2'} OL1[[P{'3'}]]]]");
  EXPECT_FALSE(promote_list_item(body.blocks, {0}));
}

TEST(ListStructure, NineLevelsAtMost) {
  std::string text = "P{'x'}";
  for (int i = 0; i < 9; ++i) text = "UL[[P{'p'}][" + text + "]]";
  Body body = testing::parse_body(text);
  BlockPath deepest;
  for (int i = 0; i < 9; ++i) deepest.insert(deepest.end(), {0, 1});
  deepest.back() = 1;  // the ninth list's second item
  deepest.push_back(0);
  ASSERT_TRUE(block_at(body.blocks, deepest) != nullptr);
  EXPECT_EQ(list_depth(body.blocks, deepest), 9u);
  EXPECT_FALSE(demote_list_item(body.blocks, deepest));
}

}  // namespace
}  // namespace qm::compose
