#include "compose/char_format.h"

#include <gtest/gtest.h>

#include "compose/selection.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_selecting;
using testing::window_with;

// The toggle commands: on := has_flag, then set the opposite.
void toggle(ComposeWindow& w, TextFlag flag) {
  set_text_flag(w, flag, !selection_has_flag(w, flag));
}

TEST(CharFormat, TogglingFlags) {
  struct Case {
    const char* name;
    const char* body;
    DocPosition anchor, focus;
    TextFlag flag;
    const char* expected;
  };
  const Case cases[] = {
      {"partly bold becomes bold",
       "P{'ab''cd'{b}}",
       {{0}, 0},
       {{0}, 4},
       TextFlag::Bold,
       "P{'abcd'{b}}"},
      {"wholly bold loses bold",
       "P{'abcd'{b}}",
       {{0}, 0},
       {{0}, 4},
       TextFlag::Bold,
       "P{'abcd'{b=0}}"},
      {"heading text counts as bold",
       "H1{'ab'}",
       {{0}, 0},
       {{0}, 2},
       TextFlag::Bold,
       "H1{'ab'{b=0}}"},
      {"spaces only", "P{'a  b'}", {{0}, 1}, {{0}, 3}, TextFlag::Italic, "P{'a''  '{i}'b'}"},
      {"subscript on superscript",
       "P{'x'{sup}}",
       {{0}, 0},
       {{0}, 1},
       TextFlag::Subscript,
       "P{'x'{sup=0,sub}}"},
      {"not in preformatted text",
       "P{'a'} PRE\"b\"",
       {{0}, 0},
       {{1}, 1},
       TextFlag::Underline,
       "P{'a'{u}} PRE\"b\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeWindow w = window_selecting(c.body, c.anchor, c.focus);
    toggle(w, c.flag);
    EXPECT_EQ(dump(w.body), c.expected);
    EXPECT_TRUE(w.dirty);
  }
  ComposeWindow sub = window_selecting("P{'x'{sup}}", {{0}, 0}, {{0}, 1});
  set_text_flag(sub, TextFlag::Subscript, true);
  set_text_flag(sub, TextFlag::Subscript, false);
  EXPECT_EQ(dump(sub.body), "P{'x'{sup=0,sub=0}}");
}

TEST(CharFormat, NothingSelectedChangesThePendingStyle) {
  ComposeWindow w = window_with("P{'ab'{i}}", {{0}, 2});
  set_text_flag(w, TextFlag::Bold, true);
  EXPECT_EQ(dump(w.body), "P{'ab'{i}}");
  EXPECT_FALSE(w.dirty);
  ASSERT_TRUE(w.pending_style.has_value());
  EXPECT_TRUE(w.pending_style->bold.value_or(false));
  EXPECT_TRUE(w.pending_style->italic.value_or(false));
  clear_text_style(w);
  EXPECT_EQ(*w.pending_style, model::TextStyle{});
}

TEST(CharFormat, FontSizeSteps) {
  struct Case {
    float from, up, down;
  };
  const Case cases[] = {{11, 12, 10}, {12, 14, 11},       {9, 10, 8},        {8, 9, 7},
                        {72, 80, 48}, {75, 80, 72},       {80, 90, 72},      {85, 90, 80},
                        {1.5, 8, 1},  {1630, 1638, 1620}, {1638, 1638, 1630}};
  for (const auto& c : cases) {
    EXPECT_EQ(font_size_up(c.from), c.up) << c.from;
    EXPECT_EQ(font_size_down(c.from), c.down) << c.from;
  }
  ComposeWindow mixed = window_selecting("P{'a'{size=10}'b'{size=20}'c'}", {{0}, 0}, {{0}, 3});
  grow_font(mixed, base_font_size(mixed));
  EXPECT_EQ(dump(mixed.body), "P{'a'{size=11}'b'{size=22}'c'{size=14}}");
}

TEST(CharFormat, NamedStylesWidenToParagraphs) {
  ComposeWindow w = window_selecting("P{'one word'} P{'x'}", {{0}, 1}, {{0}, 2});
  apply_code_text_style(w);
  EXPECT_EQ(dump(w.body), "P{'one word'{mono,family=Consolas}} P{'x'}");
  EXPECT_EQ(w.selection, (DocSelection{{{0}, 1}, {{0}, 2}}));
  ComposeWindow q = window_selecting("P{'a''b'{color=#ff0000}}", {{0}, 0}, {{0}, 0});
  apply_quote_text_style(q);
  EXPECT_EQ(dump(q.body), "P{'ab'{i,color=#404040}}");
  ComposeWindow n = window_with("P{'a'{i,color=#404040}'b'{i,color=#ff0000}}");
  apply_normal_text_style(n, std::nullopt, {0x0F, 0x47, 0x61, 255});
  EXPECT_EQ(dump(n.body), "P{'a''b'{i,color=#ff0000}}");
}

TEST(CharFormat, SelectSimilarFormatting) {
  ComposeWindow plain = window_with("P{'ab'{b}'c'} P{'de'{b}} P{'f' / 'g'{b}}", {{0}, 2});
  EXPECT_EQ(select_similar_formatting(plain), 2u);  // the style of the character after it
  ComposeWindow w = window_with("P{'ab'{b}'c'} P{'de'{b}} P{'f' / 'g'{b}}", {{0}, 1});
  EXPECT_EQ(select_similar_formatting(w), 3u);
  EXPECT_EQ(w.selection, (DocSelection{{{0}, 0}, {{0}, 2}}));
  ASSERT_EQ(w.extra_ranges.size(), 2u);
  EXPECT_EQ(w.extra_ranges[1], (DocSelection{{{2}, 2}, {{2}, 3}}));
  set_text_flag(w, TextFlag::Italic, true);
  EXPECT_EQ(dump(w.body), "P{'ab'{b,i}'c'} P{'de'{b,i}} P{'f'/'g'{b,i}}");
}

TEST(CharFormat, DropCaps) {
  ComposeWindow w = window_with("P{img(cid:1,p) ' x' 'yz'{i}} P{} PRE\"p\"");
  EXPECT_TRUE(apply_drop_cap(w, {0}, "drop", 600));
  EXPECT_EQ(dump(w.body), "P{img(cid:1,p)' ''x'{b,size=1638}'yz'{i}} P{} PRE\"p\"");
  EXPECT_TRUE(apply_drop_cap(w, {0}, "none", 12));
  EXPECT_EQ(dump(w.body), "P{img(cid:1,p)' x''yz'{i}} P{} PRE\"p\"");
  EXPECT_FALSE(apply_drop_cap(w, {1}, "drop", 12));
  EXPECT_FALSE(apply_drop_cap(w, {2}, "drop", 12));
}

}  // namespace
}  // namespace qm::compose
