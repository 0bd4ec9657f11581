#include "compose/paths.h"

#include <gtest/gtest.h>

#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::parse_body;

// `depth` quotes around one paragraph.
Body nested_quotes(unsigned depth) {
  Block b = Block::Paragraph{{}, {model::TextInline{"deep", {}}}};
  for (unsigned i = 0; i < depth; ++i) b = QuoteBlock{BlockList{b}};
  return Body{BlockList{b}, {}, {}};
}

TEST(Paths, EmptyBody) {
  Body body;
  EXPECT_TRUE(collect_leaf_paths(body.blocks).empty());
  EXPECT_EQ(clamp_position(body.blocks, {{3, 1}, 5}), (DocPosition{{0}, 0}));
  EXPECT_EQ(doc_start_position(body), DocPosition{});
  EXPECT_EQ(doc_end_position(body), DocPosition{});
  ensure_leaf_block(body.blocks);
  EXPECT_EQ(clamp_position(body.blocks, {{3, 1}, 5}), (DocPosition{{0}, 0}));
  EXPECT_EQ(doc_start_position(body), (DocPosition{{0}, 0}));
  EXPECT_EQ(doc_end_position(body), (DocPosition{{0}, 0}));
}

TEST(Paths, EveryAtomCountsOne) {
  model::ParagraphBlock p;
  p.inlines = {model::TextInline{"a\xC3\xA9\xF0\x9D\x84\x9E", {}}, model::LineBreakInline{},
               model::ImageInline{"cid:x", "", {}, {}}};
  const BlockList blocks{Block(p)};
  EXPECT_EQ(leaf_len(blocks, {0}), 5u);
  EXPECT_EQ(block_at_path(blocks, {0})->atoms.size(), 5u);
  EXPECT_EQ(clamp_position(blocks, {{0}, 9}), (DocPosition{{0}, 5}));
}

TEST(Paths, ClampMovesStalePositions) {
  const Body body = parse_body("P{'one'} P{'two'} Q[P{'in'} P{'quote'}] P{'last'} HR");
  struct Case {
    DocPosition in, out;
  };
  const Case cases[] = {
      {{{2}, 0}, {{2, 0}, 0}},                           // a quote: the first leaf inside it
      {{{2, 1}, 99}, {{2, 1}, 5}}, {{{}, 3}, {{0}, 0}},  // the empty path: the first leaf
      {{{9}, 3}, {{4}, 0}},        // past the end: the end of the last leaf (a rule)
      {{{1, 5}, 1}, {{2, 0}, 0}},  // below a leaf: the next leaf
      {{{4}, 7}, {{4}, 0}},        // a rule holds offset 0 only
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clamp_position(body.blocks, c.in), c.out);
    EXPECT_EQ(clamp_position(body.blocks, clamp_position(body.blocks, c.in)), c.out);
  }
}

TEST(Paths, ARemovedMiddleBlockLeavesThePositionOnTheNextOne) {
  Body body = parse_body("P{'a'} P{'bbbbbb'} P{'cc'}");
  body.blocks.erase(1);
  EXPECT_EQ(clamp_position(body.blocks, {{1}, 5}), (DocPosition{{1}, 2}));
}

TEST(Paths, ResolvingListAndTablePaths) {
  const Body body = parse_body("P{'a'} UL[[P{'x'}]] P{'b'} T[C[P{'c'}]]");
  EXPECT_FALSE(block_at_path(body.blocks, {1, 0}).has_value());  // ends at an item
  EXPECT_TRUE(block_at_path(body.blocks, {1, 0, 0}).has_value());
  EXPECT_FALSE(block_at_path(body.blocks, {3, 0, 0}).has_value());  // no block after the cell
  EXPECT_TRUE(block_at_path(body.blocks, {3, 0, 0, 0}).has_value());
  EXPECT_FALSE(block_at_path(body.blocks, {0, 0}).has_value());  // below a leaf
  EXPECT_TRUE(path_resolves(body.blocks, {1}));
  EXPECT_FALSE(path_resolves(body.blocks, {}));
  EXPECT_EQ(collect_leaf_paths(body.blocks),
            (std::vector<BlockPath>{{0}, {1, 0, 0}, {2}, {3, 0, 0, 0}}));
  EXPECT_EQ(block_list_at_path(body.blocks, {1, 0})->size(), 1u);
  EXPECT_EQ(block_list_at_path(body.blocks, {1}), nullptr);
  EXPECT_EQ(block_list_at_path(body.blocks, {0}), nullptr);
  EXPECT_EQ(block_list_at_path(body.blocks, {}), &body.blocks);
}

TEST(Paths, LeavesDeeperThanTheLimitHoldNoPosition) {
  const Body at_limit = nested_quotes(64);
  const Body beyond = nested_quotes(65);
  EXPECT_EQ(collect_leaf_paths(at_limit.blocks).size(), 1u);
  EXPECT_TRUE(collect_leaf_paths(beyond.blocks).empty());
  const BlockPath deep(66, 0);
  EXPECT_TRUE(block_at_path(beyond.blocks, deep).has_value());
  EXPECT_FALSE(is_leaf_path(beyond.blocks, deep));
  Body fixed = beyond;
  ensure_leaf_block(fixed.blocks);
  EXPECT_EQ(fixed.blocks.size(), 2u);
  EXPECT_EQ(clamp_position(fixed.blocks, {deep, 2}), (DocPosition{{1}, 0}));
}

TEST(Paths, Containers) {
  const Body body = parse_body("P{} UL[[P{} Q[P{}]]] T[C[P{}],C[Q[P{}]]] BOX[P{}]");
  struct Case {
    BlockPath parent;
    ContainerRef expected;
  };
  const Case cases[] = {
      {{}, {ContainerKind::None, {}, 0, 0, 0}},
      {{1, 0}, {ContainerKind::ListItem, {1}, 0, 0, 0}},
      {{1, 0, 1}, {ContainerKind::BlockList, {1, 0, 1}, 0, 0, 0}},
      {{2, 0, 1}, {ContainerKind::TableCell, {2}, 0, 0, 1}},
      {{3}, {ContainerKind::BlockList, {3}, 0, 0, 0}},
      {{1}, {ContainerKind::Invalid, {}, 0, 0, 0}},     // a list without its item
      {{2, 0}, {ContainerKind::Invalid, {}, 0, 0, 0}},  // a table cut short
      {{0}, {ContainerKind::Invalid, {}, 0, 0, 0}},     // a leaf
      {{7}, {ContainerKind::Invalid, {}, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(innermost_container(body.blocks, c.parent), c.expected);
  EXPECT_EQ(enclosing_table_cell(body.blocks, {2, 0, 1, 0, 0}), (CellRef{{2}, 0, 1}));
  EXPECT_EQ(enclosing_table_cell(body.blocks, {2, 0, 0, 0}), (CellRef{{2}, 0, 0}));
  EXPECT_FALSE(enclosing_table_cell(body.blocks, {1, 0, 1, 0}).has_value());
  EXPECT_FALSE(enclosing_table_cell(body.blocks, {0}).has_value());
}

TEST(Paths, SpansOfARange) {
  const Body body = parse_body("P{'abcde'} P{'fghij'} P{'klm'}");
  const std::vector<LeafSpan> three{{{0}, 2, 5}, {{1}, 0, 5}, {{2}, 0, 1}};
  EXPECT_EQ(leaf_spans_in_range(body.blocks, {{0}, 2}, {{2}, 1}), three);
  EXPECT_EQ(leaf_spans_in_range(body.blocks, {{2}, 1}, {{0}, 2}), three);
  // The later end names no leaf: the earlier leaf alone.
  EXPECT_EQ(leaf_spans_in_range(body.blocks, {{0}, 1}, {{5}, 9}),
            (std::vector<LeafSpan>{{{0}, 1, 5}}));
  // The earlier names none: nothing.
  EXPECT_TRUE(leaf_spans_in_range(body.blocks, {{}, 0}, {{1}, 2}).empty());
  EXPECT_EQ(leaf_spans_in_range(body.blocks, {{1}, 3}, {{1}, 3}),
            (std::vector<LeafSpan>{{{1}, 3, 3}}));
}

TEST(Paths, WriteLeafKeepsKindAndStyle) {
  Body body = parse_body("H2(center){'old'} PRE\"x\" HR");
  LeafContent leaf = *block_at_path(body.blocks, {0});
  leaf.atoms = char_atoms("new", intern_run_style(leaf, {}));
  write_leaf(body.blocks, {0}, leaf);
  write_leaf(body.blocks, {1},
             leaf_from_inlines({model::TextInline{"a", {}}, model::LineBreakInline{},
                                model::TextInline{"b", {}}}));
  write_leaf(body.blocks, {2}, leaf);
  EXPECT_EQ(testing::dump(body), "H2(center){'new'} PRE\"a\nb\" HR");
}

}  // namespace
}  // namespace qm::compose
