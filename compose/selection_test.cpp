#include "compose/selection.h"

#include <gtest/gtest.h>

#include "compose/testing/doc_notation.h"
#include "compose/undo.h"
#include "html/testing/doc_dump.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_with;

TEST(Selection, SetSelectionClampsAndClears) {
  ComposeWindow w = window_with("P{'ab'} P{'cd'}");
  w.pending_style = model::TextStyle{};
  w.extra_ranges.push_back({{{0}, 0}, {{0}, 1}});
  set_selection(w, {{7}, 1}, {{0}, 9});
  EXPECT_EQ(w.selection, (DocSelection{{{1}, 2}, {{0}, 2}}));
  EXPECT_FALSE(w.pending_style.has_value());
  EXPECT_TRUE(w.extra_ranges.empty());
  select_all(w);
  EXPECT_EQ(w.selection, (DocSelection{{{0}, 0}, {{1}, 2}}));
  const auto ranges = selection_ranges(w);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(selected_block_paths(w), (std::vector<BlockPath>{{0}, {1}}));
}

TEST(Selection, CharacterStyleAtTheCaret) {
  struct Case {
    const char* body;
    uint64_t offset;
    bool pending;
    const char* expected;
  };
  const Case cases[] = {
      {"P{'ab'{b}}", 0, false, "{b}"}, {"P{'a''bc'{i}}", 3, false, "{i}"},
      {"P{'a''bc'{i}}", 1, false, ""}, {"P{}", 0, false, ""},
      {"P{'ab'{b}}", 1, true, "{u}"},  {"P{<x>{'a'{s}}}", 1, false, "{s}"},
  };
  for (const auto& c : cases) {
    ComposeWindow w = window_with(c.body, {{0}, c.offset});
    if (c.pending) {
      model::TextStyle u;
      u.underline = true;
      w.pending_style = u;
    }
    EXPECT_EQ(html::testing::dump_text_style(char_style_at_cursor(w)), c.expected) << c.body;
  }
}

TEST(Selection, ParagraphStyleAndListAtTheCaret) {
  ComposeWindow w = window_with("P(center){'a'} UL[[P{'x'} OL3[[P(end){'y'}]]]] PRE\"p\"");
  EXPECT_EQ(para_style_at_cursor(w).align, model::Align::Center);
  EXPECT_FALSE(list_at_cursor(w).has_value());
  set_cursor(w, {{1, 0, 1, 0, 0}, 0});
  EXPECT_EQ(para_style_at_cursor(w).align, model::Align::End);
  const auto list = list_at_cursor(w);
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->first, (BlockPath{1, 0, 1}));
  EXPECT_EQ(list->second, model::ListKind{model::NumberedList{3}});
  set_cursor(w, {{1, 0, 0}, 0});
  EXPECT_EQ(list_at_cursor(w)->first, (BlockPath{1}));
  set_cursor(w, {{2}, 0});
  EXPECT_EQ(para_style_at_cursor(w), model::ParaStyle{});
}

TEST(Selection, LeafIndicesFollowTheLeavesInReadingOrder) {
  ComposeWindow w = window_with("P{'ab'} P{'cd'} P{'ef'}");
  set_selection(w, {{1}, 1}, {{2}, 2});
  const LeafIndices saved = selection_leaf_indices(w);
  // The paragraphs move into a list: the selection covers the same leaves.
  ListBlock list;
  list.items = {BlockList{w.body.blocks[1]}, BlockList{w.body.blocks[2]}};
  w.body.blocks.erase(1, 3);
  w.body.blocks.push_back(list);
  restore_selection_from_leaf_indices(w, saved);
  EXPECT_EQ(w.selection, (DocSelection{{{1, 0, 0}, 1}, {{1, 1, 0}, 2}}));
  restore_selection_from_leaf_indices(w, {9, 5, 9, 9});
  EXPECT_EQ(w.selection, (DocSelection{{{1, 1, 0}, 2}, {{1, 1, 0}, 2}}));
}

TEST(Selection, PrefaceResumeFollowsABackspace) {
  ComposeWindow w = window_with("P{'abc'}", {{0}, 2});
  w.preface_resume = DocPosition{{0}, 3};
  keep_preface_resume(w, {{0}, 3});
  EXPECT_EQ(w.preface_resume, (DocPosition{{0}, 2}));
  w.preface_resume = DocPosition{{0}, 1};
  keep_preface_resume(w, {{0}, 3});
  EXPECT_EQ(w.preface_resume, (DocPosition{{0}, 1}));
}

TEST(Selection, AnArmedPainterStylesTheNextSelection) {
  for (const bool sticky : {false, true}) {
    ComposeWindow w = window_with("P{'abc'} P{'def'}");
    model::TextStyle bold;
    bold.bold = true;
    model::ParaStyle centred;
    centred.align = model::Align::Center;
    w.painter = FormatPainter{bold, centred, sticky};
    set_cursor(w, {{1}, 1});  // collapsed: the painter waits
    EXPECT_EQ(dump(w.body), "P{'abc'} P{'def'}");
    set_selection(w, {{0}, 1}, {{0}, 2});
    EXPECT_EQ(dump(w.body), "P(center){'a''b'{b}'c'} P{'def'}");
    EXPECT_EQ(w.painter.has_value(), sticky);
    EXPECT_EQ(w.undo_stack.size(), 1u);
    EXPECT_TRUE(w.dirty);
  }
}

}  // namespace
}  // namespace qm::compose
