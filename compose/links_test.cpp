#include "compose/links.h"

#include <gtest/gtest.h>

#include "compose/selection.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_with;

TEST(Links, InsertingAtTheCaret) {
  ComposeWindow w = window_with("P{'ab'}", {{0}, 1});
  insert_link(w, "https://x.org/", std::nullopt);
  EXPECT_EQ(dump(w.body), "P{'a'<https://x.org/>{'https://x.org/'}'b'}");
  EXPECT_EQ(w.selection, collapsed_selection({{0}, 15}));
  EXPECT_EQ(link_at_cursor(w), "https://x.org/");
  set_cursor(w, {{0}, 1});
  EXPECT_EQ(link_at_cursor(w), std::nullopt);
  ComposeWindow pre = window_with("PRE\"ab\"", {{0}, 1});
  insert_link(pre, "u", "text");
  EXPECT_EQ(dump(pre.body), "PRE\"atextb\"");
}

TEST(Links, LinkingASelection) {
  ComposeWindow same = window_with("P{'one two'}");
  same.selection = {{{0}, 4}, {{0}, 7}};
  insert_link(same, "u", "two");
  EXPECT_EQ(dump(same.body), "P{'one '<u>{'two'}}");
  EXPECT_EQ(same.selection, (DocSelection{{{0}, 4}, {{0}, 7}}));
  ComposeWindow other = window_with("P{'one two'}");
  other.selection = {{{0}, 7}, {{0}, 4}};
  insert_link(other, "u", "three");
  EXPECT_EQ(dump(other.body), "P{'one '<u>{'three'}}");
  EXPECT_EQ(other.selection, (DocSelection{{{0}, 4}, {{0}, 9}}));
  ComposeWindow mixed = window_with("P{'ab'} PRE\"cd\" H2{'ef'}");
  mixed.selection = {{{0}, 1}, {{2}, 1}};
  set_selection_link(mixed, "u");
  EXPECT_EQ(dump(mixed.body), "P{'a'<u>{'b'}} PRE\"cd\" H2{<u>{'e'}'f'}");
}

TEST(Links, RemovingTheLinkAroundTheCaret) {
  ComposeWindow w = window_with("P{'x'<a>{'bo'{b}'ld'}<b>{'next'}}", {{0}, 2});
  insert_link(w, std::nullopt, std::nullopt);
  EXPECT_EQ(dump(w.body), "P{'x''bo'{b}'ld'<b>{'next'}}");
  EXPECT_TRUE(w.dirty);
  ComposeWindow start = window_with("P{<a>{'ab'}}", {{0}, 0});
  insert_link(start, std::nullopt, std::nullopt);
  EXPECT_EQ(dump(start.body), "P{<a>{'ab'}}");
  EXPECT_FALSE(start.dirty);
  // Two neighbouring links of one target become one.
  ComposeWindow joined = window_with("P{<u>{'a'}'-'<u>{'b'}}");
  joined.selection = {{{0}, 1}, {{0}, 2}};
  set_selection_link(joined, "u");
  EXPECT_EQ(dump(joined.body), "P{<u>{'a-b'}}");
}

TEST(Links, Extent) {
  const ComposeWindow w = window_with("P{'x'<a>{'ab'}<b>{'c'}<a>{'d'}}");
  const LeafContent leaf = *block_at_path(w.body.blocks, {0});
  EXPECT_EQ(link_extent(leaf, 2, "a"), (std::pair<uint64_t, uint64_t>{1, 3}));
  EXPECT_EQ(link_extent(leaf, 99, "a"), (std::pair<uint64_t, uint64_t>{4, 5}));
  EXPECT_EQ(link_extent(leaf, 0, std::nullopt), (std::pair<uint64_t, uint64_t>{0, 1}));
}

}  // namespace
}  // namespace qm::compose
