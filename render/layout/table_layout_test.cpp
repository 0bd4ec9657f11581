#include <gtest/gtest.h>

#include "render/testing/shared_catalog.h"

#include "render/layout/doc_layout.h"

namespace qm::render {
namespace {

using namespace model;

const FontCatalog& fonts() {
  return testing::shared_catalog();
}

TableCell cell(std::string text, uint32_t colspan = 1, uint32_t rowspan = 1) {
  TableCell c;
  c.blocks.push_back(ParagraphBlock{{}, {TextInline{std::move(text), {}}}});
  c.colspan = colspan;
  c.rowspan = rowspan;
  return c;
}

DocLayout lay(TableBlock table, float width) {
  Doc doc;
  doc.blocks.push_back(std::move(table));
  LayoutOptions options;
  options.width = width;
  return layout_doc(doc, fonts(), options);
}

std::vector<StrokeRectItem> borders(const DocLayout& layout) {
  std::vector<StrokeRectItem> out;
  for (const PrintItem& i : layout.items) {
    if (const auto* s = std::get_if<StrokeRectItem>(&i)) out.push_back(*s);
  }
  return out;
}

float width_of(const std::string& s) {
  return text_width(fonts(), 0, s, 16);
}

const std::string kSentence = "A sentence of several words";

TEST(TableLayoutTest, ColumnsTakeTheirContentWidth) {
  TableBlock table{{{cell("x")}, {cell(kSentence)}}, true, std::nullopt};
  const DocLayout layout = lay(table, 1000);
  const auto outline = borders(layout).back();
  EXPECT_NEAR(outline.w, width_of(kSentence) + 8, 0.01);
  ASSERT_EQ(borders(layout).size(), 3u);  // two cells and the table
  EXPECT_EQ(outline.color, print_color(128, 128, 128));

  table.border = false;
  EXPECT_TRUE(borders(lay(table, 1000)).empty());
}

TEST(TableLayoutTest, FixedWidthIsSharedByMaxima) {
  TableBlock table{{{cell("aa"), cell("aaaa")}}, true, 600};
  EXPECT_NEAR(borders(lay(table, 400)).back().w, 400, 0.01);
  const auto cells = borders(lay(table, 800));
  EXPECT_NEAR(cells.back().w, 600, 0.01);
  const float a = width_of("aa") + 8, b = width_of("aaaa") + 8;
  EXPECT_NEAR(cells[0].w, a + (600 - a - b) * a / (a + b), 0.01);
}

TEST(TableLayoutTest, NarrowRegionsShrinkColumnsByTheirMinima) {
  TableBlock table{{{cell("abcdefgh"), cell("abcd")}}, true, std::nullopt};
  const float a = width_of("abcdefgh") + 8, b = width_of("abcd") + 8;
  const auto cells = borders(lay(table, 40));
  EXPECT_NEAR(cells[0].w, a * 40 / (a + b) * 0.999999f, 0.01);
  EXPECT_NEAR(cells[1].w, b * 40 / (a + b) * 0.999999f, 0.01);
}

TEST(TableLayoutTest, SpansWidenTheGridAndGrowTheLastRow) {
  TableBlock table{{{cell("a", 3), cell("b", 1, 0)}, {cell("c"), cell("d")}}, true, std::nullopt};
  const auto cells = borders(lay(table, 1000));
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[1].x, cells[0].x + cells[0].w);  // "b" sits in the fourth column
  EXPECT_NEAR(cells[1].h, cells[0].h, 0.01);       // rowspan 0 spans one row

  Block tall = ParagraphBlock{{},
                              {TextInline{"1", {}}, LineBreakInline{}, TextInline{"2", {}},
                               LineBreakInline{}, TextInline{"3", {}}}};
  TableCell spanning;
  spanning.blocks = {tall};
  spanning.rowspan = 2;
  TableBlock rows{{{spanning, cell("x")}, {cell("y")}}, true, std::nullopt};
  const DocLayout layout = lay(rows, 1000);
  const auto grown = borders(layout);
  EXPECT_GT(grown[2].h, grown[1].h);  // the second row took the difference
  EXPECT_NEAR(grown[0].h, grown[1].h + grown[2].h, 0.01);
}

TEST(TableLayoutTest, ShortContentIsCentredVertically) {
  Block tall = ParagraphBlock{{}, {TextInline{"1", {}}, LineBreakInline{}, TextInline{"2", {}}}};
  TableCell left;
  left.blocks = {tall};
  TableBlock table{{{left, cell("short")}}, false, std::nullopt};
  const DocLayout layout = lay(table, 1000);
  ASSERT_EQ(layout.lines.size(), 3u);
  const LayoutLine& shortline = layout.lines[2];
  const float row = layout.height;
  EXPECT_NEAR(shortline.y - 0, row - (shortline.y + shortline.height), 0.01);
  EXPECT_EQ(layout.lines[2].path, (BlockPath{0, 0, 1, 0}));
}

TEST(TableLayoutTest, LimitsRowsAndColumns) {
  TableBlock many;
  many.rows.assign(5000, {cell("r")});
  DocLayout layout = lay(many, 100);
  EXPECT_EQ(layout.lines.size(), 4096u);
  TableBlock wide;
  wide.rows.push_back(std::vector<TableCell>(200, cell("c")));
  layout = lay(wide, 100000);
  EXPECT_EQ(layout.lines.size(), 128u);

  EXPECT_EQ(lay(TableBlock{{}, true, std::nullopt}, 100).height, 0);
  const DocLayout empty_rows = lay(TableBlock{{{}, {}}, true, std::nullopt}, 100);
  EXPECT_EQ(empty_rows.height, 0);
  EXPECT_TRUE(empty_rows.items.empty());
}

TEST(TableLayoutTest, CellBackgroundsLieUnderContentAndBordersOver) {
  TableCell shaded = cell("t");
  shaded.background = Color{9, 9, 9, 255};
  const DocLayout layout = lay(TableBlock{{{shaded}}, true, std::nullopt}, 300);
  ASSERT_EQ(layout.items.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<FillRectItem>(layout.items[0]));
  EXPECT_TRUE(std::holds_alternative<TextItem>(layout.items[1]));
  EXPECT_TRUE(std::holds_alternative<StrokeRectItem>(layout.items[2]));
  EXPECT_EQ(layout.text_boxes[0].item, 1u);
}

}  // namespace
}  // namespace qm::render
