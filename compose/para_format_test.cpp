#include "compose/para_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "compose/selection.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_selecting;
using testing::window_with;

TEST(ParaFormat, IndentingParagraphsAndItems) {
  struct Case {
    const char* name;
    const char* body;
    DocPosition anchor, focus;
    bool increase;
    std::optional<uint32_t> target;
    const char* expected;
  };
  const Case cases[] = {
      {"a paragraph", "P(indent=930){'a'}", {{0}, 0}, {{0}, 0}, true, {}, "P(indent=960){'a'}"},
      {"outdent stops at 0", "P(indent=20){'a'}", {{0}, 0}, {{0}, 0}, false, {}, "P{'a'}"},
      {"second item nests",
       "UL[[P{'1'}][P{'2'}][P{'3'}]]",
       {{0, 1, 0}, 0},
       {{0, 1, 0}, 0},
       true,
       {},
       "UL[[P{'1'} UL[[P{'2'}]]][P{'3'}]]"},
      {"first item indents its paragraph",
       "UL[[P{'1'}]]",
       {{0, 0, 0}, 0},
       {{0, 0, 0}, 0},
       true,
       {},
       "UL[[P(indent=48){'1'}]]"},
      {"outdent leaves a top-level list",
       "UL[[P{'1'}][P{'2'}]]",
       {{0, 1, 0}, 0},
       {{0, 1, 0}, 0},
       false,
       {},
       "UL[[P{'1'}]] P{'2'}"},
      {"three items move once each",
       "UL[[P{'1'}][P{'2'}][P{'3'}][P{'4'}]]",
       {{0, 1, 0}, 0},
       {{0, 3, 0}, 0},
       true,
       {},
       "UL[[P{'1'} UL[[P{'2'}][P{'3'}][P{'4'}]]]]"},
      {"target level 3",
       "UL[[P{'1'} UL[[P{'a'}]]][P{'2'}]]",
       {{0, 1, 0}, 0},
       {{0, 1, 0}, 0},
       true,
       3u,
       "UL[[P{'1'} UL[[P{'a'} UL[[P{'2'}]]]]]]"},
      {"target level 1",
       "UL[[P{'1'} UL[[P{'a'} UL[[P{'2'}]]]]]]",
       {{0, 0, 1, 0, 1, 0, 0}, 0},
       {{0, 0, 1, 0, 1, 0, 0}, 0},
       false,
       1u,
       "UL[[P{'1'} UL[[P{'a'}]]][P{'2'}]]"},
      {"target leaves paragraphs", "P{'x'}", {{0}, 0}, {{0}, 0}, true, 2u, "P{'x'}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeWindow w = window_selecting(c.body, c.anchor, c.focus);
    indent_paragraphs(w, c.increase, c.target);
    EXPECT_EQ(dump(w.body), c.expected);
  }
}

TEST(ParaFormat, Borders) {
  ComposeWindow w = window_selecting("HR P{'a'} P{'b'} P{'c'} HR HR", {{1}, 0}, {{2}, 1});
  EXPECT_FALSE(apply_borders(w, true, true));  // already there
  EXPECT_TRUE(apply_borders(w, false, true));
  EXPECT_FALSE(apply_borders(w, false, true));
  EXPECT_EQ(dump(w.body), "HR P{'a'} P{'b'} HR P{'c'} HR HR");
  EXPECT_EQ(w.selection, (DocSelection{{{1}, 0}, {{2}, 1}}));
  EXPECT_TRUE(apply_borders(w, true, false));
  EXPECT_TRUE(apply_borders(w, false, false));
  EXPECT_EQ(dump(w.body), "P{'a'} P{'b'} P{'c'} HR HR");
  EXPECT_EQ(w.selection, (DocSelection{{{0}, 0}, {{1}, 1}}));
}

TEST(ParaFormat, TableBorderAndCellAtFocus) {
  ComposeWindow w = window_with("T(border)[C[P{'a'}]] P{'x'}", {{0, 0, 0, 0}, 0});
  EXPECT_FALSE(set_table_border(w, true));
  w.dirty = false;
  EXPECT_TRUE(set_table_border(w, false));
  EXPECT_TRUE(w.dirty);
  cell_at_focus(w)->background = model::Color{1, 2, 3, 255};
  EXPECT_EQ(dump(w.body), "T[C(bg=#010203)[P{'a'}]] P{'x'}");
  set_cursor(w, {{1}, 0});
  EXPECT_EQ(cell_at_focus(w), nullptr);
}

TEST(ParaFormat, HeadingLevels) {
  ComposeWindow w = window_selecting("P(center){'a'{b}} H3{'b'}", {{0}, 0}, {{1}, 1});
  set_heading_level(w, true, 12);
  EXPECT_EQ(dump(w.body), "H6(center){'a'{b}} H6{'b'}");
  set_heading_level(w, true, 0);
  EXPECT_EQ(dump(w.body), "H1(center){'a'{b}} H1{'b'}");
  set_heading_level(w, false, 0);
  EXPECT_EQ(dump(w.body), "P(center){'a'{b}} P{'b'}");
}

TEST(ParaFormat, Sorting) {
  struct Case {
    const char* name;
    const char* body;
    DocPosition anchor, focus;
    bool descending;
    const char* expected;
  };
  const Case cases[] = {
      {"numbers then texts",
       "P{'10'} P{'9'} P{'b'} P{'A'}",
       {{0}, 0},
       {{3}, 1},
       false,
       "P{'9'} P{'10'} P{'A'} P{'b'}"},
      {"descending",
       "P{'10'} P{'9'} P{'b'} P{'A'}",
       {{0}, 0},
       {{3}, 1},
       true,
       "P{'b'} P{'A'} P{'10'} P{'9'}"},
      {"equal keys keep their order",
       "P{'x'{b}} P{'a'} P{'X'}",
       {{0}, 0},
       {{2}, 1},
       true,
       "P{'x'{b}} P{'X'} P{'a'}"},
      {"rows by their first cells",
       "T[C[P{'b'}],C[P{'1'}]|C[P{'a'}]|]",
       {{0, 0, 0, 0}, 0},
       {{0, 0, 0, 0}, 0},
       false,
       "T[|C[P{'a'}]|C[P{'b'}],C[P{'1'}]]"},
      {"items of a list",
       "UL[[P{'c'}][P{'a'}][P{'b'}]]",
       {{0, 0, 0}, 0},
       {{0, 2, 0}, 0},
       false,
       "UL[[P{'a'}][P{'b'}][P{'c'}]]"},
      {"mixed keys and nan",
       "P{'nan'} P{'10'} P{'5x'} P{'inf'} P{'9'} P{'-Infinity'}",
       {{0}, 0},
       {{5}, 1},
       false,
       "P{'-Infinity'} P{'9'} P{'10'} P{'inf'} P{'5x'} P{'nan'}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeWindow w = window_selecting(c.body, c.anchor, c.focus);
    sort_selected_blocks(w, c.descending);
    EXPECT_EQ(dump(w.body), c.expected);
    EXPECT_TRUE(w.dirty);
  }
}

// The sort order is total: numbers before texts, "nan" as a text; so any mixture sorts
// consistently whatever the starting order.
TEST(ParaFormat, SortOrderIsTotal) {
  const std::vector<std::string> keys = {"10", "5x", "9",  "nan", "NaN",  " 3 ", "-1e3", "inf", "",
                                         "B",  "b",  "+2", "+-2", "0x10", "1.",  ".5",   "a"};
  for (const auto& a : keys) {
    EXPECT_TRUE(compare_sort_texts(a, a, false) == 0) << a;
    for (const auto& b : keys) {
      EXPECT_EQ(compare_sort_texts(a, b, false), 0 <=> compare_sort_texts(b, a, false));
      EXPECT_EQ(compare_sort_texts(a, b, true), compare_sort_texts(b, a, false));
      for (const auto& c : keys) {
        if (compare_sort_texts(a, b, false) < 0 && compare_sort_texts(b, c, false) < 0) {
          EXPECT_TRUE(compare_sort_texts(a, c, false) < 0) << a << " " << b << " " << c;
        }
      }
    }
  }
  EXPECT_TRUE(compare_sort_texts("2", "10", false) < 0);
  EXPECT_TRUE(compare_sort_texts("10", "5x", false) < 0);
  EXPECT_TRUE(compare_sort_texts("B", "b", false) == 0);
}

TEST(ParaFormat, ShadingSpacingAndStyleSets) {
  ComposeWindow w = window_selecting("P{'a'} H2{'b'} PRE\"c\" P{'d'}", {{0}, 0}, {{2}, 1});
  set_paragraph_shading(w, model::Color{0xF2, 0xF2, 0xF2, 255});
  EXPECT_EQ(dump(w.body), "P(bg=#f2f2f2){'a'} H2(bg=#f2f2f2){'b'} PRE\"c\" P{'d'}");
  apply_style_set_spacing(w, 6, 1.15f);
  EXPECT_EQ(dump(w.body),
            "P(after=8,lh=1.15,bg=#f2f2f2){'a'} H2(after=8,lh=1.15,bg=#f2f2f2){'b'} PRE\"c\" "
            "P(after=8,lh=1.15){'d'}");
  EXPECT_EQ(w.selection, (DocSelection{{{0}, 0}, {{2}, 1}}));
  apply_custom_para_style(w, model::ParaStyle{});
  EXPECT_EQ(dump(w.body), "P{'a'} H2{'b'} PRE\"c\" P(after=8,lh=1.15){'d'}");
}

}  // namespace
}  // namespace qm::compose
