#include "compose/find_replace.h"

#include <gtest/gtest.h>

#include "compose/selection.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_with;

TEST(FindReplace, FindWrapsAroundOnce) {
  ComposeWindow w = window_with("P{'one two'} P{'two'}", {{0}, 0});
  const DocSelection expected[] = {
      {{{0}, 4}, {{0}, 7}}, {{{1}, 0}, {{1}, 3}}, {{{0}, 4}, {{0}, 7}}};
  for (const auto& e : expected) {
    EXPECT_TRUE(find_next(w, "two", true));
    EXPECT_EQ(w.selection, e);
  }
  ComposeWindow x = window_with("P{'aXa'}");
  x.selection = {{{0}, 1}, {{0}, 2}};
  EXPECT_TRUE(find_next(x, "a", true));
  EXPECT_EQ(x.selection, (DocSelection{{{0}, 2}, {{0}, 3}}));
  EXPECT_TRUE(find_next(x, "a", true));
  EXPECT_EQ(x.selection, (DocSelection{{{0}, 0}, {{0}, 1}}));
  ComposeWindow only = window_with("P{'xay'}");
  only.selection = {{{0}, 1}, {{0}, 2}};
  EXPECT_TRUE(find_next(only, "a", true));
  EXPECT_EQ(only.selection, (DocSelection{{{0}, 1}, {{0}, 2}}));
}

TEST(FindReplace, Matching) {
  struct Case {
    const char* body;
    const char* text;
    bool match_case;
    bool found;
  };
  const Case cases[] = {
      {"P{'a'} P{'b'}", "ab", true, false},
      {"P{'a'{b}<u>{'b'}}", "ab", true, true},
      {"P{'abc'}", "ABC", false, true},
      {"P{'abc'}", "ABC", true, false},
      {"P{'STRASSE'}",
       "Stra\xC3\x9F"
       "e",
       false, false},
      {"P{'i'}", "\xC4\xB0", false, false},
      {"P{'\xC3\x89t\xC3\xA9'}", "\xC3\xA9T\xC3\x89", false, true},
      {"P{'x' img(cid:1,p) 'y'}", "x\xEF\xBF\xBCy", true, true},
      {"P{'a' / 'b'}", "a\nb", true, true},
      {"PRE\"a\nb\"", "a\nb", true, true},
      {"P{'x'}", "", true, false},
  };
  for (const auto& c : cases) {
    ComposeWindow w = window_with(c.body);
    EXPECT_EQ(find_next(w, c.text, c.match_case), c.found) << c.body << " / " << c.text;
  }
}

TEST(FindReplace, ReplaceAll) {
  struct Case {
    const char* body;
    const char* find;
    const char* replacement;
    uint64_t count;
    const char* expected;
  };
  const Case cases[] = {
      {"P{'aaa'}", "a", "aa", 3, "P{'aaaaaa'}"},
      {"P{'a''b'{b}'c'{i}'d'}", "bc", "X", 1, "P{'a''X'{b}'d'}"},
      {"P{'x y'} PRE\"x\" HR", "x", "a\r\nb", 2, "P{'a b y'} PRE\"a b\" HR"},
      {"P{'Ab ab AB'}", "ab", "-", 3, "P{'- - -'}"},
      {"P{'abc'}", "", "x", 0, "P{'abc'}"},
  };
  for (const auto& c : cases) {
    ComposeWindow w = window_with(c.body, {{0}, 1});
    EXPECT_EQ(replace_all(w, c.find, c.replacement, std::string(c.find) != "ab"), c.count)
        << c.body;
    EXPECT_EQ(dump(w.body), c.expected);
    EXPECT_EQ(w.selection, collapsed_selection({{0}, 1}));
  }
}

TEST(FindReplace, ReplaceAllStopsAtTheCap) {
  ComposeWindow w = window_with("P{}");
  w.body.blocks =
      BlockList{Block::Paragraph{{}, {model::TextInline{std::string(100'001, 'a'), {}}}}};
  EXPECT_EQ(replace_all(w, "a", "b", true), 100'000u);
  const auto& text =
      std::get<model::TextInline>(std::get<Block::Paragraph>(w.body.blocks[0]).inlines[0]).text;
  EXPECT_EQ(text, std::string(100'000, 'b') + "a");
}

TEST(FindReplace, ReplaceNext) {
  ComposeWindow w = window_with("P{'ab ab'}");
  ReplaceNextResult r = replace_next(w, "ab", "x", true);  // collapsed: only finds
  EXPECT_FALSE(r.replaced);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(w.selection, (DocSelection{{{0}, 0}, {{0}, 2}}));
  r = replace_next(w, "ab", "x\ny", true);
  EXPECT_TRUE(r.replaced);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(dump(w.body), "P{'x y ab'}");
  EXPECT_EQ(w.selection, (DocSelection{{{0}, 4}, {{0}, 6}}));
  const auto none = replace_next(w, "", "x", true);
  EXPECT_FALSE(none.replaced);
  EXPECT_FALSE(none.found);
}

// A selection over two leaves that equals the search text (a line feed in it) is replaced
// whole: nothing of it stays beside the replacement.
TEST(FindReplace, ReplaceNextAcrossLeavesReplacesTheWholeRange) {
  ComposeWindow w = window_with("P{'xab'} P{'cdy'}");
  w.selection = {{{0}, 1}, {{1}, 2}};
  const auto r = replace_next(w, "ab\ncd", "Z", true);
  EXPECT_TRUE(r.replaced);
  EXPECT_EQ(dump(w.body), "P{'xZy'}");
  EXPECT_FALSE(r.found);
  EXPECT_EQ(w.selection, collapsed_selection({{0}, 2}));
}

}  // namespace
}  // namespace qm::compose
