#include <gtest/gtest.h>

#include "render/testing/shared_catalog.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <cmath>
#include <set>

#include "base/utf8.h"
#include "render/layout/doc_layout.h"
#include "render/layout/layout_internal.h"

namespace qm::render {
namespace {

using namespace model;

const FontCatalog& fonts() {
  return testing::shared_catalog();
}

LayoutOptions options(float width) {
  LayoutOptions o;
  o.width = width;
  return o;
}

DocLayout lay_paragraph(std::vector<Inline> inlines, float width, ParaStyle style = {}) {
  Doc doc;
  doc.blocks.push_back(ParagraphBlock{style, std::move(inlines)});
  return layout_doc(doc, fonts(), options(width));
}

Inline text(std::string t, TextStyle style = {}) {
  return TextInline{std::move(t), std::move(style)};
}

std::vector<std::string> item_texts(const DocLayout& layout) {
  std::vector<std::string> out;
  for (const PrintItem& item : layout.items) {
    if (const auto* t = std::get_if<TextItem>(&item)) out.push_back(t->text);
  }
  return out;
}

float width_of(const std::string& s) {
  return text_width(fonts(), 0, s, 16);  // Aptos 12 pt resolves to Inter at 16 px
}

TEST(ParagraphLayoutTest, EmptyParagraphIsOneStrutLine) {
  ParaStyle centred;
  centred.align = Align::Center;
  const DocLayout layout = lay_paragraph({}, 300, centred);
  ASSERT_EQ(layout.lines.size(), 1u);
  const FontMetrics m = face_metrics(fonts(), 0, 16);
  EXPECT_NEAR(layout.lines[0].height, m.ascent + m.descent + m.line_gap, 1e-3);
  ASSERT_EQ(layout.lines[0].carets.size(), 1u);
  EXPECT_EQ(layout.lines[0].carets[0], (CaretStop{0, 150}));
}

TEST(ParagraphLayoutTest, FinalLineBreakMakesAnEmptyLineExceptInPre) {
  const DocLayout paragraph = lay_paragraph({text("a"), LineBreakInline{}}, 300);
  ASSERT_EQ(paragraph.lines.size(), 2u);
  EXPECT_EQ(paragraph.lines[1].start, 2u);
  EXPECT_EQ(paragraph.lines[1].carets, (std::vector<CaretStop>{{2, 0}}));

  Doc doc;
  doc.blocks.push_back(PreBlock{"one  two\nthree\n"});
  const DocLayout pre = layout_doc(doc, fonts(), options(10));
  ASSERT_EQ(pre.lines.size(), 2u);  // no wrapping, no extra line
  EXPECT_GT(pre.lines[0].width, 10);
}

TEST(ParagraphLayoutTest, SpacesHangAndLongWordsAreCut) {
  const float first = width_of("first ");
  const DocLayout two = lay_paragraph({text("first last")}, first + 1);
  EXPECT_EQ(item_texts(two), (std::vector<std::string>{"first", "last"}));
  EXPECT_EQ(two.lines[0].end, 6u);  // the hanging space belongs to the first line

  const DocLayout cut = lay_paragraph({text("abcdefgh")}, width_of("abc") + 0.5f);
  EXPECT_EQ(item_texts(cut), (std::vector<std::string>{"abc", "def", "gh"}));

  const DocLayout alone = lay_paragraph({text("W")}, 1);
  EXPECT_EQ(alone.lines.size(), 1u);
}

TEST(ParagraphLayoutTest, TabsAdvanceToTheNextStop) {
  EXPECT_FLOAT_EQ(layout::tab_width(10, 4), 22);
  EXPECT_FLOAT_EQ(layout::tab_width(32, 4), 32);
  EXPECT_FLOAT_EQ(layout::tab_width(5, 0), 0);
}

TEST(ParagraphLayoutTest, JustifiesAllButTheLastAndHardLines) {
  ParaStyle justify;
  justify.align = Align::Justify;
  const float width = width_of("aa bb cc") + 2;
  const DocLayout layout =
      lay_paragraph({text("aa bb cc dd ee ff"), LineBreakInline{}, text("gg hh")}, width, justify);
  ASSERT_EQ(layout.lines.size(), 3u);
  // The first line is stretched to the full width; the others are not.
  float right = 0;
  for (const TextBox& box : layout.text_boxes) {
    if (box.y < layout.lines[0].y + layout.lines[0].height) right = std::max(right, box.x + box.w);
  }
  EXPECT_NEAR(right, width, 0.01);
  EXPECT_LT(layout.lines[1].carets.back().x, width - 1);
  EXPECT_LT(layout.lines[2].carets.back().x, width - 1);
  // Stretched boxes end after their first space; trailing spaces are not drawn.
  EXPECT_EQ(item_texts(layout),
            (std::vector<std::string>{"aa ", "bb ", "cc", "dd ee ff", "gg hh"}));
}

TEST(ParagraphLayoutTest, PicturesAreSizedAndScaled) {
  const DocLayout big = lay_paragraph({ImageInline{"a.png", "big", 800, 600}}, 400);
  const auto& image = std::get<ImageItem>(big.items[0]);
  EXPECT_EQ(image.w, 400);
  EXPECT_EQ(image.h, 300);
  EXPECT_EQ(image.data, "a.png");
  EXPECT_EQ(image.label, "big");
  const DocLayout square = lay_paragraph({ImageInline{"b", "", std::nullopt, 30}}, 400);
  EXPECT_EQ(std::get<ImageItem>(square.items[0]).w, 30);
  EXPECT_EQ(std::get<ImageItem>(square.items[0]).h, 30);
}

TEST(ParagraphLayoutTest, LineHeightFactorAndSuperscript) {
  ParaStyle tight;
  tight.line_height = 0.1f;
  const DocLayout layout = lay_paragraph({text("x")}, 300, tight);
  const FontMetrics m = face_metrics(fonts(), 0, 16);
  EXPECT_NEAR(layout.lines[0].height, m.ascent + m.descent, 1e-3);

  TextStyle sup;
  sup.superscript = true;
  const DocLayout raised = lay_paragraph({text("x"), text("2", sup)}, 300);
  const auto& two = std::get<TextItem>(raised.items[1]);
  EXPECT_NEAR(raised.lines[0].baseline - two.y, 0.35f * 16, 1e-3);
  EXPECT_NEAR(two.size, 12, 1e-3);
  EXPECT_GT(raised.lines[0].baseline - raised.lines[0].y, m.ascent);
}

TEST(ParagraphLayoutTest, LinksTakeTheLinkColourUnlessTheyHaveTheirOwn) {
  TextStyle own;
  own.color = Color{0, 128, 0, 255};
  own.underline = false;
  Doc doc;
  doc.base.color = Color{200, 0, 0, 255};
  doc.blocks.push_back(ParagraphBlock{{},
                                      {LinkInline{"https://a", {text("plain")}}, text(" "),
                                       LinkInline{"https://b", {text("own", own)}}}});
  const DocLayout layout = layout_doc(doc, fonts(), options(400));
  std::vector<const TextItem*> items;
  for (const PrintItem& i : layout.items) items.push_back(&std::get<TextItem>(i));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->color, print_color(5, 99, 193));
  EXPECT_TRUE(items[0]->underline);
  EXPECT_EQ(items[0]->link, "https://a");
  EXPECT_EQ(items[2]->color, print_color(0, 128, 0));
  EXPECT_FALSE(items[2]->underline);
  ASSERT_EQ(layout.links.size(), 2u);
  EXPECT_EQ(layout.links[1].href, "https://b");
}

TEST(ParagraphLayoutTest, TextBeyondFourMebibytesIsDropped) {
  std::string big(4194303, 'a');
  const DocLayout layout = lay_paragraph({text(big + "\xc3\xa9"
                                                     "b")},
                                         1e6f);
  uint64_t chars = 0;
  for (const LayoutLine& line : layout.lines) chars = std::max(chars, line.end);
  EXPECT_EQ(chars, 4194303u);  // the two-byte character does not fit and goes whole
}

// Break opportunities must be exactly those of ICU's own line-break iterator, run here over
// UTF-16, mapped to the clusters that start at them.
TEST(ParagraphLayoutTest, BreaksFollowIcuLineBreaking) {
  const std::string cases[] = {
      "See https://example.com/a/b?c=d&e=f for details.",
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\x96\x87\xe7\xab\xa0\xe3\x80\x82",
      "co\xc2\xad"
      "operation and pre\xc2\xad"
      "fix",
      "100\xc2\xa0km and 5\xe2\x80\xaf%",
      "one\ntwo\r\nthree\xe2\x80\xa8"
      "four",
      "e\xcc\x81t\xc3\xa9 \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd ok",
      "(parenthetical), \"quoted\" \xe2\x80\x94 dash-separated words",
  };
  layout::LayoutContext context;
  const LayoutOptions opts = options(400);
  context.fonts = &fonts();
  context.options = &opts;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> icu_lines(
      icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
  ASSERT_TRUE(U_SUCCESS(status));
  for (const std::string& s : cases) {
    layout::ParagraphText paragraph;
    layout::push_run(paragraph, s, context.run_style({}), false, 0, layout::RunKind::Text, 0);
    const auto clusters = layout::segment_paragraph(context, paragraph);

    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    icu_lines->setText(u);
    std::set<uint64_t> soft, hard;  // byte offsets
    for (int32_t p = icu_lines->next(); p != icu::BreakIterator::DONE; p = icu_lines->next()) {
      std::string prefix;
      u.tempSubString(0, p).toUTF8String(prefix);
      (icu_lines->getRuleStatus() >= UBRK_LINE_HARD ? hard : soft).insert(prefix.size());
    }
    for (size_t i = 1; i < clusters.size(); ++i) {
      const uint64_t start = clusters[i].start;
      const bool required =
          hard.count(start) > 0 || (hard.lower_bound(clusters[i - 1].start + 1) != hard.end() &&
                                    *hard.lower_bound(clusters[i - 1].start + 1) <= start);
      const uint8_t expected = required ? 2 : (soft.count(start) ? 1 : 0);
      EXPECT_EQ(clusters[i].break_class, expected) << s << " at byte " << start;
    }
    EXPECT_EQ(clusters.front().break_class, 0);
  }
}

TEST(ParagraphLayoutTest, ClustersAreGraphemes) {
  layout::LayoutContext context;
  const LayoutOptions opts = options(400);
  context.fonts = &fonts();
  context.options = &opts;
  layout::ParagraphText paragraph;
  // e + combining acute, a family emoji, CR LF, a tab, a no-break space.
  const std::string s = "e\xcc\x81\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9 \r\n\t\xc2\xa0";
  layout::push_run(paragraph, s, context.run_style({}), false, 0, layout::RunKind::Text, 0);
  const auto clusters = layout::segment_paragraph(context, paragraph);
  std::vector<layout::ClusterKind> kinds;
  std::vector<uint64_t> offsets;
  for (const auto& c : clusters) {
    kinds.push_back(c.kind);
    offsets.push_back(c.offset);
  }
  using K = layout::ClusterKind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Text, K::Text, K::Space, K::LineEnd, K::Tab, K::Text}));
  EXPECT_EQ(offsets, (std::vector<uint64_t>{0, 2, 5, 6, 8, 9}));
}

}  // namespace
}  // namespace qm::render
