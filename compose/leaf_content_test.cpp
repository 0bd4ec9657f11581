#include "compose/leaf_content.h"

#include <gtest/gtest.h>

#include "compose/paths.h"
#include "compose/testing/doc_notation.h"
#include "html/testing/doc_dump.h"

namespace qm::compose {
namespace {

using html::testing::dump_inlines;

std::vector<model::Inline> inlines_of(std::string_view paragraph) {
  const auto blocks = testing::parse_blocks(paragraph);
  return std::get<model::ParagraphBlock>(blocks.at(0)).inlines;
}

model::TextStyle bold() {
  model::TextStyle s;
  s.bold = true;
  return s;
}

TEST(LeafContent, InterningTellsLinksApart) {
  LeafContent leaf;
  const uint32_t plain = intern_run_style(leaf, {bold(), std::nullopt});
  const uint32_t linked = intern_run_style(leaf, {bold(), "https://a"});
  EXPECT_NE(plain, linked);
  EXPECT_EQ(intern_run_style(leaf, {bold(), "https://a"}), linked);
  EXPECT_EQ(leaf.styles.size(), 2u);
}

TEST(LeafContent, RestyleChangesOnlyTheClampedRange) {
  struct Case {
    uint64_t from, to;
    std::string expected;
  };
  const Case cases[] = {
      {5, 2, "'abcdefghij'"},
      {2, 1000, "'ab''cdefghij'{b}"},
      {0, 3, "'abc'{b}'defghij'"},
  };
  for (const auto& c : cases) {
    LeafContent leaf = leaf_from_inlines(inlines_of("P{'abcdefghij'}"));
    restyle_atoms(leaf, c.from, c.to, [](RunStyle& s) { s.style.bold = true; });
    EXPECT_EQ(dump_inlines(inlines_from_atoms(leaf)), c.expected) << c.from << ".." << c.to;
  }
}

TEST(LeafContent, PicturesAndBreaksInLinksKeepTheLinkButNoFormatting) {
  const LeafContent leaf = leaf_from_inlines(inlines_of("P{<https://a>{'x'{b} img(cid:1,p) /}}"));
  ASSERT_EQ(leaf.atoms.size(), 3u);
  EXPECT_EQ(leaf.atoms[1].kind, LeafAtom::Kind::Image);
  EXPECT_EQ(atom_style(leaf, leaf.atoms[1]), (RunStyle{{}, "https://a"}));
  EXPECT_EQ(atom_style(leaf, leaf.atoms[2]), (RunStyle{{}, "https://a"}));
  EXPECT_EQ(search_text_of_atoms(leaf.atoms), U"x\uFFFC\n");
  EXPECT_EQ(atoms_text(leaf), "xp\n");
  EXPECT_EQ(dump_inlines(inlines_from_atoms(leaf)), "<https://a>{'x'{b}img(cid:1,p)/}");
}

TEST(LeafContent, PreformattedTextBreaksAtLineFeedsOnly) {
  const LeafContent leaf = leaf_from_pre_text("a\nb\r");
  ASSERT_EQ(leaf.atoms.size(), 4u);
  EXPECT_EQ(leaf.atoms[1].kind, LeafAtom::Kind::LineBreak);
  EXPECT_EQ(leaf.atoms[3].ch, U'\r');
  EXPECT_EQ(leaf.styles.size(), 1u);
}

TEST(LeafContent, EqualNeighbouringRunsJoinWhenWrittenBack) {
  LeafContent leaf = leaf_from_inlines(inlines_of("P{'ab'{b}'c''de'{b}}"));
  EXPECT_EQ(dump_inlines(inlines_from_atoms(leaf)), "'ab'{b}'c''de'{b}");
  leaf.atoms.erase(leaf.atoms.begin() + 2);
  EXPECT_EQ(dump_inlines(inlines_from_atoms(leaf)), "'abde'{b}");
  LeafContent linked = leaf_from_inlines(inlines_of("P{<u>{'x'}<u>{'y'}'z'}"));
  EXPECT_EQ(dump_inlines(inlines_from_atoms(linked)), "<u>{'xy'}'z'");
}

TEST(LeafContent, InsertingMapsStylesOnce) {
  LeafContent leaf = leaf_from_inlines(inlines_of("P{'ad'}"));
  const LeafContent other = leaf_from_inlines(inlines_of("P{'b'{b}'c'}"));
  EXPECT_EQ(insert_leaf_atoms(leaf, 1, other), 2u);
  EXPECT_EQ(dump_inlines(inlines_from_atoms(leaf)), "'a''b'{b}'cd'");
  EXPECT_EQ(insert_leaf_atoms(leaf, 99, other), 2u);  // clamped to the end
  EXPECT_EQ(leaf.styles.size(), 2u);
}

// Links nested beyond the limit keep their text (unlinked below the limit's innermost
// link) instead of losing it.
TEST(LeafContent, ContentBelowTheLinkLimitIsKept) {
  for (const unsigned depth : {64u, 65u, 300u}) {
    std::vector<model::Inline> inlines{model::TextInline{"deep", bold()}};
    for (unsigned i = 0; i < depth; ++i) {
      inlines = {model::LinkInline{"https://" + std::to_string(i), std::move(inlines)}};
    }
    const LeafContent leaf = leaf_from_inlines(inlines);
    EXPECT_EQ(atoms_text(leaf), "deep") << depth;
    const auto written = inlines_from_atoms(leaf);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<model::LinkInline>(written[0]));
    Block b = Block::Paragraph{{}, inlines};
    BlockList blocks{b};
    EXPECT_EQ(leaf_len(blocks, {0}), 4u) << depth;
  }
}

}  // namespace
}  // namespace qm::compose
