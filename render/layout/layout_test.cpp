#include "render/layout/doc_layout.h"

#include <gtest/gtest.h>

#include "render/testing/shared_catalog.h"

#include <cmath>
#include <limits>

#include "render/layout/layout_internal.h"

namespace qm::render {
namespace {

using namespace model;

const FontCatalog& fonts() {
  return testing::shared_catalog();
}

Inline text(std::string t, TextStyle style = {}) {
  return TextInline{std::move(t), std::move(style)};
}

Block paragraph(std::vector<Inline> inlines, ParaStyle style = {}) {
  return ParagraphBlock{style, std::move(inlines)};
}

DocLayout lay(std::vector<Block> blocks, float width = 400, float zoom = 1,
              std::vector<ListFormatBinding> formats = {}) {
  Doc doc;
  doc.blocks = std::move(blocks);
  LayoutOptions options;
  options.width = width;
  options.zoom = zoom;
  options.list_formats = std::move(formats);
  return layout_doc(doc, fonts(), options);
}

std::vector<std::string> texts(const DocLayout& layout) {
  std::vector<std::string> out;
  for (const PrintItem& item : layout.items) {
    if (const auto* t = std::get_if<TextItem>(&item)) out.push_back(t->text);
  }
  return out;
}

const TextItem& first_text(const DocLayout& layout) {
  for (const PrintItem& item : layout.items) {
    if (const auto* t = std::get_if<TextItem>(&item)) return *t;
  }
  static const TextItem none;
  ADD_FAILURE() << "no text item";
  return none;
}

LayoutOptions width(float w) {
  LayoutOptions options;
  options.width = w;
  return options;
}

float px(float pt) {
  return pt * 96 / 72;
}

TEST(LayoutDocTest, EmptyDocuments) {
  const DocLayout empty = lay({});
  EXPECT_TRUE(empty.items.empty());
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_EQ(empty.height, 0);

  Doc doc;
  doc.background = Color{1, 2, 3, 255};
  const DocLayout background = layout_doc(doc, fonts(), width(300));
  ASSERT_EQ(background.items.size(), 1u);
  EXPECT_EQ(std::get<FillRectItem>(background.items[0]),
            (FillRectItem{0, 0, 300, 0, print_color(1, 2, 3)}));
}

TEST(LayoutDocTest, ZeroWidthPutsOneClusterOnEachLine) {
  for (float width : {0.0f, -5.0f, std::numeric_limits<float>::infinity()}) {
    const DocLayout layout = lay({paragraph({text("ab cd")})}, width);
    EXPECT_EQ(layout.width, 0);
    std::vector<uint64_t> starts;
    for (const LayoutLine& line : layout.lines) starts.push_back(line.start);
    EXPECT_EQ(starts, (std::vector<uint64_t>{0, 1, 3, 4}));
    EXPECT_EQ(texts(layout), (std::vector<std::string>{"a", "b", "c", "d"}));
  }
}

TEST(LayoutDocTest, ZoomIsClamped) {
  const auto height = [](float zoom) { return lay({paragraph({text("x")})}, 400, zoom).height; };
  EXPECT_EQ(height(0), height(1));
  EXPECT_EQ(height(std::numeric_limits<float>::quiet_NaN()), height(1));
  EXPECT_EQ(height(20), height(10));
  EXPECT_NEAR(height(2), 2 * height(1), 0.01);
}

TEST(LayoutDocTest, HeadingsScaleTheBaseSize) {
  const auto heading = [](uint8_t level, float base_pt) {
    Doc doc;
    doc.base.size_pt = base_pt;
    doc.blocks.push_back(HeadingBlock{level, {}, {text("Title")}});
    return first_text(layout_doc(doc, fonts(), width(400)));
  };
  EXPECT_EQ(heading(0, 12), heading(1, 12));
  EXPECT_EQ(heading(9, 12), heading(6, 12));
  const TextItem h1 = heading(1, 11);
  EXPECT_FLOAT_EQ(h1.size, px(22));
  EXPECT_EQ(h1.face, 2);  // bold Aptos is Inter SemiBold
  // Default spacing of a third of the size above and below.
  Doc doc;
  doc.blocks.push_back(HeadingBlock{1, {}, {text("Title")}});
  const DocLayout layout = layout_doc(doc, fonts(), width(400));
  EXPECT_NEAR(layout.lines[0].y, 0.33f * px(24), 0.01);
  EXPECT_NEAR(layout.height, 0.66f * px(24) + layout.lines[0].height, 0.01);
}

TEST(LayoutDocTest, ListMarkersByKindLevelAndFormat) {
  const auto item = [](std::string t) { return std::vector<Block>{paragraph({text(t)})}; };
  EXPECT_EQ(texts(lay({ListBlock{NumberedList{5}, {item("a"), item("b"), item("c")}}})),
            (std::vector<std::string>{"5.", "a", "6.", "b", "7.", "c"}));

  Block nested = ListBlock{BulletList{}, {item("4")}};
  for (int level = 3; level >= 1; --level) {
    nested = ListBlock{BulletList{}, {{paragraph({text(std::to_string(level))}), nested}}};
  }
  EXPECT_EQ(texts(lay({nested})),
            (std::vector<std::string>{"\xe2\x80\xa2", "1", "\xe2\x97\xa6", "2", "\xe2\x96\xaa", "3",
                                      "\xe2\x80\xa2", "4"}));

  // Formats bound to list paths: roman numerals, letters with chained numbers; a format
  // that does not suit the kind is ignored.
  Block inner = ListBlock{NumberedList{1}, {item("x"), item("y")}};
  Block outer = ListBlock{NumberedList{3}, {item("p"), {paragraph({text("q")}), inner}}};
  const std::vector<ListFormatBinding> formats = {
      {{0}, NumberFormat{NumberStyle::LowerRoman, "", ".", false}},
      {{0, 1, 1}, NumberFormat{NumberStyle::UpperAlpha, "(", ")", true}},
      {{1}, BulletFormat{"*"}},
  };
  EXPECT_EQ(
      texts(lay({outer, ListBlock{NumberedList{1}, {item("z")}}}, 400, 1, formats)),
      (std::vector<std::string>{"iii.", "p", "iv.", "q", "(4.A)", "x", "(4.B)", "y", "1.", "z"}));
}

TEST(LayoutDocTest, MarkerTakesSizeAndColourOfTheFirstText) {
  TextStyle red;
  red.color = Color{255, 0, 0, 255};
  red.size_pt = 20;
  const DocLayout layout = lay({ListBlock{
      BulletList{},
      {{paragraph({text("big", red)})}, {paragraph({ImageInline{"a", "", 10, 10}})}, {}}}});
  std::vector<const TextItem*> markers;
  for (const PrintItem& i : layout.items) {
    if (const auto* t = std::get_if<TextItem>(&i); t && t->text == "\xe2\x80\xa2")
      markers.push_back(t);
  }
  ASSERT_EQ(markers.size(), 3u);
  EXPECT_FLOAT_EQ(markers[0]->size, px(20));
  EXPECT_EQ(markers[0]->color, print_color(255, 0, 0));
  EXPECT_FLOAT_EQ(markers[1]->size, px(12));  // the item starts with a picture
  EXPECT_EQ(markers[1]->color, print_color(0, 0, 0));
  // An item without blocks still shows its marker and takes its height.
  EXPECT_GT(markers[2]->y, markers[1]->y);
  EXPECT_GE(layout.height, markers[2]->y);
}

TEST(LayoutDocTest, QuotesRulesAndNesting) {
  const DocLayout empty_quote = lay({QuoteBlock{{}}});
  ASSERT_EQ(empty_quote.items.size(), 1u);
  EXPECT_EQ(color_alpha(std::get<FillRectItem>(empty_quote.items[0]).color), 0);

  const DocLayout quote = lay({QuoteBlock{{paragraph({text("q")})}}});
  const auto& bar = std::get<FillRectItem>(quote.items[0]);
  EXPECT_EQ(bar.w, 2);
  EXPECT_EQ(bar.h, quote.height);
  EXPECT_EQ(quote.lines[0].x, 14);

  const DocLayout rule = lay({RuleBlock{}}, 300, 2);
  EXPECT_EQ(rule.height, 34);
  EXPECT_EQ(std::get<LineItem>(rule.items[0]),
            (LineItem{0, 17, 300, 17, print_color(160, 160, 160), 2}));

  const auto nested = [](int depth) {
    Block b = paragraph({text("deep")});
    for (int i = 0; i < depth; ++i) b = QuoteBlock{{b}};
    return lay({b}, 1000);
  };
  EXPECT_EQ(nested(40).lines.size(), 1u);
  EXPECT_TRUE(nested(41).lines.empty());
}

TEST(LayoutDocTest, HitTestPicksTheNearestLineAndStop) {
  const DocLayout layout = lay({paragraph({text("ab")}), paragraph({text("cd")})});
  ASSERT_EQ(layout.lines.size(), 2u);
  const LayoutLine& first = layout.lines[0];
  const LayoutLine& second = layout.lines[1];
  EXPECT_EQ(layout_hit_test(layout, 1, first.y + first.height - 1)->path, BlockPath{0});
  EXPECT_EQ(layout_hit_test(layout, 1, second.y + 1)->path, BlockPath{1});
  EXPECT_EQ(layout_hit_test(layout, 1, 10000)->path, BlockPath{1});
  const float mid = (first.carets[0].x + first.carets[1].x) / 2;
  EXPECT_EQ(layout_hit_test(layout, mid, first.y)->offset, 0u);
  EXPECT_EQ(layout_hit_test(layout, mid + 0.01f, first.y)->offset, 1u);
  EXPECT_EQ(layout_hit_test(layout, -50, first.y)->offset, 0u);
  EXPECT_EQ(layout_hit_test(layout, 500, first.y)->offset, 2u);
  EXPECT_FALSE(layout_hit_test(layout, std::nanf(""), 0));
  EXPECT_FALSE(layout_hit_test(lay({}), 0, 0));
}

}  // namespace
}  // namespace qm::render
