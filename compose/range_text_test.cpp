#include "compose/range_text.h"

#include <gtest/gtest.h>

#include "compose/selection.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::window_with;

TEST(RangeText, TextOfRanges) {
  const Body body = testing::parse_body(
      "P{'abcde'} P{'fghij'} P{'a' / 'b'} P{'x' img(cid:1,pic) img(cid:2,) 'y'}");
  EXPECT_EQ(range_text(body.blocks, {{0}, 2}, {{1}, 3}), "cde\nfgh");
  EXPECT_EQ(range_text(body.blocks, {{1}, 3}, {{0}, 2}), "cde\nfgh");
  EXPECT_EQ(range_text(body.blocks, {{2}, 0}, {{2}, 3}), "a\nb");
  EXPECT_EQ(range_text(body.blocks, {{3}, 0}, {{3}, 4}), "xpicy");
  EXPECT_EQ(range_text(body.blocks, {{1}, 4}, {{2}, 0}), "j\n");
  EXPECT_EQ(range_text(body.blocks, {{9}, 0}, {{1}, 2}), "");
  ComposeWindow w = window_with("P{'abcde'}", {{0}, 2});
  EXPECT_EQ(selected_text(w), "");
}

TEST(RangeText, WordCount) {
  struct Case {
    const char* body;
    WordCount expected;
  };
  const Case cases[] = {
      {"P{'one two three'} P{'   '}", {3, 11, 13, 1, 1}},
      {"P{'one' / / 'two'}", {2, 6, 6, 1, 2}},
      {"P{} P{'a\xC2\xA0"
       "b'}",
       {2, 2, 3, 1, 1}},
  };
  for (const auto& c : cases) {
    ComposeWindow w = window_with(c.body);
    EXPECT_EQ(word_count(w), c.expected) << c.body;
  }
  ComposeWindow w = window_with("P{'one two three'}");
  set_selection(w, {{0}, 2}, {{0}, 6});
  EXPECT_EQ(word_count(w), (WordCount{2, 3, 4, 1, 1}));
}

TEST(RangeText, Trimming) {
  EXPECT_EQ(trim_quotes("\"'quoted' text\"'"), "quoted' text");
  EXPECT_EQ(trim_quotes("\"'\""), "");
  EXPECT_EQ(trim_quotes(" \"a\" "), " \"a\" ");
  EXPECT_EQ(trim_quote_markers(">> > reply line >"), "reply line >");
  EXPECT_EQ(trim_leading_digits("12.5 May"), ".5 May");
  EXPECT_EQ(trim_leading_digits("\xD9\xA1"
                                "2"),
            "\xD9\xA1"
            "2");  // Arabic-Indic digit one
}

}  // namespace
}  // namespace qm::compose
