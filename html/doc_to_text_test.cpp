#include "html/doc_to_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "html/convert.h"

namespace qm::html {
namespace {

using namespace model;

Inline text(std::string t) {
  return TextInline{std::move(t), {}};
}

Block paragraph(std::vector<Inline> inlines, float after = 0, float before = 0) {
  ParaStyle style;
  style.space_after_px = after;
  style.space_before_px = before;
  return ParagraphBlock{style, std::move(inlines)};
}

std::string text_of(std::vector<Block> blocks) {
  Doc doc;
  doc.blocks = std::move(blocks);
  return doc_to_text(doc);
}

TEST(DocToTextTest, SpacesParagraphs) {
  EXPECT_EQ(text_of({}), "");
  EXPECT_EQ(text_of({paragraph({text("a")}), paragraph({text("b")})}), "a\nb");
  EXPECT_EQ(text_of({paragraph({text("a")}, 12), paragraph({text("b")}, 12)}), "a\n\nb");
  EXPECT_EQ(text_of({paragraph({text("a")}), paragraph({}), paragraph({text(" ")}),
                     paragraph({text("\t")}, 0, 20), paragraph({text("b")})}),
            "a\n\nb");
  EXPECT_EQ(text_of({paragraph({text("a")}, NAN), paragraph({text("b")})}), "a\nb");
  EXPECT_EQ(text_of({paragraph({text(" a \t")}), paragraph({text("b\xc2\xa0"
                                                                 "c\xc2\xa0")})}),
            " a\nb c");
  EXPECT_EQ(text_of({HeadingBlock{1, {}, {text("T"), LineBreakInline{}, text("u")}}}), "T\nu");
  EXPECT_EQ(text_of({PreBlock{"x  \n\n\ny"}, RuleBlock{}}),
            "x\n\ny\n------------------------------");
  EXPECT_EQ(
      text_of({paragraph({LinkInline{"http://x", {text("see here")}},
                          ImageInline{"a.png", "logo", {}, {}}, ImageInline{"b", "", {}, {}}})}),
      "see herelogo");
  ParaStyle spaced;
  spaced.space_before_px = 8;
  EXPECT_EQ(text_of({paragraph({text("a")}), ContainerBlock{spaced, {paragraph({text("b")})}},
                     QuoteBlock{{paragraph({text("c")})}}}),
            "a\n\nb\nc");
}

TEST(DocToTextTest, MarksListItems) {
  const ListBlock bullets{BulletList{}, {{paragraph({text("x")})}, {paragraph({text("y")})}}};
  EXPECT_EQ(text_of({bullets}), "\xe2\x80\xa2 x\n\xe2\x80\xa2 y");

  ListBlock numbered{NumberedList{9}, {}};
  numbered.items.push_back({paragraph({text("a")})});
  numbered.items.push_back(
      {paragraph({text("b"), LineBreakInline{}, text("c")}, 12), paragraph({text("d")})});
  numbered.items.push_back({});
  EXPECT_EQ(text_of({numbered}), "9. a\n10. b\n    c\n\n    d\n11.");

  const ListBlock nested{BulletList{}, {{paragraph({text("outer")}), bullets}, {}}};
  EXPECT_EQ(text_of({nested}),
            "\xe2\x80\xa2 outer\n  \xe2\x80\xa2 x\n  \xe2\x80\xa2 y\n\xe2\x80\xa2");
  const ListBlock marker_only{BulletList{}, {{ListBlock{NumberedList{4}, {{}}}}}};
  EXPECT_EQ(text_of({marker_only}), "\xe2\x80\xa2 4.");
  const ListBlock leading_blank{BulletList{}, {{paragraph({}, 20), paragraph({text("z")})}}};
  EXPECT_EQ(text_of({leading_blank}), "\xe2\x80\xa2 z");
}

TEST(DocToTextTest, StopsIndentingDeepLists) {
  Block block = paragraph({text("a"), LineBreakInline{}, text("b")});
  for (int i = 0; i < 17; ++i) block = ListBlock{BulletList{}, {{std::move(block)}}};
  const std::string out = text_of({block});
  const std::string bullet = "\xe2\x80\xa2 ";
  std::string first;
  for (int i = 0; i < 17; ++i) first += bullet;
  // 16 levels (0 to 15) indent the continuation line; the outermost item, at level 0, is
  // among them, while the 17th (level 16) adds nothing.
  EXPECT_EQ(out, first + "a\n" + std::string(32, ' ') + "b");
}

TEST(DocToTextTest, WritesTableRows) {
  auto cell = [](std::vector<Block> blocks) { return TableCell{std::move(blocks), 1, 1, {}, {}}; };
  TableBlock table{{}, false, {}};
  table.rows.push_back({cell({paragraph({text("A")})}), cell({paragraph({text(" B ")})})});
  table.rows.push_back({cell({paragraph({text("C")})}), cell({})});
  table.rows.push_back({cell({}), cell({paragraph({text("D")})}), cell({}),
                        cell({paragraph({text("E")})}), cell({})});
  table.rows.push_back({cell({}), cell({paragraph({text("  ")})})});
  table.rows.push_back(
      {cell({paragraph({text("p1 ")}), paragraph({text("p2")})}), cell({paragraph({text("q")})})});
  EXPECT_EQ(text_of({table}), "A\tB\nC\n\tD\t\tE\np1\np2\nq");
}

TEST(DocToTextTest, NestedTablesAndListsBuildEachLineOnce) {
  // A row of single-line cells inside a cell inside a list item joins into the outer row.
  TableBlock inner{{{TableCell{{paragraph({text("x")})}, 1, 1, {}, {}},
                     TableCell{{paragraph({text("y")})}, 1, 1, {}, {}}}},
                   false,
                   {}};
  TableBlock outer{
      {{TableCell{{inner}, 1, 1, {}, {}}, TableCell{{paragraph({text("z")})}, 1, 1, {}, {}}}},
      false,
      {}};
  const ListBlock list{NumberedList{1}, {{outer}}};
  EXPECT_EQ(text_of({list}), "1. x\ty\tz");
}

TEST(DocToTextTest, LeavesOutWhatIsNestedTooDeep) {
  Block block = paragraph({text("deep")});
  for (int i = 0; i < 600; ++i) block = QuoteBlock{{std::move(block)}};
  EXPECT_EQ(text_of({block}), "");
}

TEST(DocToTextTest, ConvertsHtml) {
  EXPECT_EQ(html_to_text("<p>Hello <b>world</b></p><p>Second&nbsp;line</p>"),
            "Hello world\n\nSecond line");
  EXPECT_EQ(html_to_text("<ul><li>one<li>two</ul><table><tr><td>a<td>b</table>"),
            "\xe2\x80\xa2 one\n\xe2\x80\xa2 two\na\tb");
  EXPECT_EQ(html_to_text(""), "");
  // Controls in the input stay out of the text; a form control leaves a word break.
  EXPECT_EQ(html_to_text("<p>a&#2;b c&#x1b;[31md</p><pre>e\x07"
                         "f</pre>"),
            "ab c[31md\n\nef");
  EXPECT_EQ(html_to_text("<p>Yes<input type=radio>No</p>"), "Yes No");
}

}  // namespace
}  // namespace qm::html
