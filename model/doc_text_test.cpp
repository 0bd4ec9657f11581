#include "model/doc_text.h"

#include <gtest/gtest.h>

namespace qm::model {
namespace {

Inline run(std::string s) {
  return Inline::Text{std::move(s), {}};
}
Block para(std::vector<Inline> inlines) {
  return Block::Paragraph{{}, std::move(inlines)};
}
Block para(std::string s) {
  return para(std::vector<Inline>{run(std::move(s))});
}
TableCell cell(std::vector<Block> blocks) {
  return TableCell{std::move(blocks), 1, 1, {}, {}};
}
Doc doc(std::vector<Block> blocks) {
  return Doc{std::move(blocks), {}, {}};
}

Block nested_quotes(int levels, Block inner) {
  for (int i = 0; i < levels; ++i) inner = Block::Quote{{std::move(inner)}};
  return inner;
}

TEST(DocPlainText, LinesOfEveryBlockKind) {
  const struct {
    const char* name;
    Doc doc;
    std::string text;
  } cases[] = {
      {"empty", doc({}), ""},
      {"one empty paragraph", doc({para(std::vector<Inline>{})}), ""},
      {"two empty paragraphs", doc({para(std::vector<Inline>{}), para(std::vector<Inline>{})}),
       "\n"},
      {"line break and trailing LF", doc({para({run("a"), Inline::LineBreak{}, run("b\n")})}),
       "a\nb\n"},
      {"heading", doc({Block::Heading{1, {}, {run("Title")}}, para("x")}), "Title\nx"},
      {"numbered from 9",
       doc({Block::List{
           ListKind::Numbered{9},
           {{para("a"), para("a2")}, {para("b"), para("b2")}, {para("c"), para("c2")}}}}),
       "9. a\n   a2\n10. b\n    b2\n11. c\n    c2"},
      {"bullet item of two paragraphs",
       doc({Block::List{ListKind::Bullet{}, {{para("one"), para("two")}}}}), "\u2022 one\n  two"},
      {"empty item and empty later line",
       doc({Block::List{ListKind::Bullet{}, {{}, {para("x"), para(""), para("y")}}}}),
       "\u2022 \n\u2022 x\n\n  y"},
      {"numbering saturates",
       doc({Block::List{ListKind::Numbered{4294967295u}, {{para("a")}, {para("b")}}}}),
       "4294967295. a\n4294967295. b"},
      {"quote and container unmarked",
       doc({Block::Quote{{para("q")}}, Block::Container{{}, {para("c")}}}), "q\nc"},
      {"pre with CR LF", doc({Block::Pre{"a\r\nb\n\nc"}}), "a\nb\n\nc"},
      {"rule", doc({Block::Rule{}}), std::string(30, '-')},
      {"table",
       doc({Block::Table{
           {{cell({para(" a "), para(""), para("b\tc")}), cell({}), cell({para("d")})}, {}},
           false,
           {}}}),
       "a b c\t\td\n"},
      {"link text, href fallback, image alt",
       doc({para({Inline::Link{"http://x", {run("text")}}, Inline::Link{"http://y", {}},
                  Inline::Link{"http://z", {Inline::Image{"s", "", {}, {}}}},
                  Inline::Image{"s", "alt", {}, {}}})}),
       "texthttp://yhttp://zalt"},
  };
  for (const auto& c : cases) EXPECT_EQ(doc_plain_text(c.doc), c.text) << c.name;
}

TEST(DocPlainText, BlocksBelowSixtyFourLevelsAddNothing) {
  EXPECT_EQ(doc_plain_text(doc({nested_quotes(64, para("deep"))})), "deep");
  EXPECT_EQ(doc_plain_text(doc({nested_quotes(65, para("deep"))})), "");
  // A list item at the limit still shows its marker.
  EXPECT_EQ(
      doc_plain_text(doc({nested_quotes(64, Block::List{ListKind::Bullet{}, {{para("x")}}})})),
      "\u2022 ");
  Inline link = run("in");
  for (int i = 0; i < 65; ++i) link = Inline::Link{"h", {std::move(link)}};
  EXPECT_EQ(doc_plain_text(doc({para({link})})), "h");
}

TEST(DocSingleLineText, TrimsLinesAndDropsEmptyOnes) {
  EXPECT_EQ(doc_single_line_text(doc({para("  a  "), para(""), Block::Pre{"b\n \nc "}})), "a b c");
  EXPECT_EQ(doc_single_line_text(doc({})), "");
}

TEST(DocFromPlainText, OneParagraphPerLine) {
  const Doc lf = doc_from_plain_text("a\n\nb");
  EXPECT_EQ(lf, doc({para("a"), para(std::vector<Inline>{}), para("b")}));
  EXPECT_EQ(doc_from_plain_text("a\r\n\r\nb"), lf);
  EXPECT_EQ(doc_from_plain_text("a\r\rb\r"), lf);
  EXPECT_EQ(doc_from_plain_text("\n"), doc({para(std::vector<Inline>{})}));
  EXPECT_EQ(doc_from_plain_text(""), doc({}));
  EXPECT_FALSE(lf.background.has_value());
  EXPECT_EQ(lf.base, TextStyle{});
  for (const char* text : {"x", "a\nb", "a\n\nb", "\nlead", "é\ttab"})
    EXPECT_EQ(doc_plain_text(doc_from_plain_text(text)), text);
}

TEST(TableRowFromText, OneTrimmedCellPerPiece) {
  const auto texts = [](const std::vector<TableCell>& row) {
    std::vector<std::string> out;
    for (const TableCell& c : row) {
      EXPECT_EQ(c.colspan, 1u);
      EXPECT_EQ(c.rowspan, 1u);
      EXPECT_FALSE(c.background || c.width_px);
      EXPECT_EQ(c.blocks.size(), 1u);
      out.push_back(blocks_plain_text(c.blocks));
    }
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(texts(table_row_from_text(" a , b ,c", U',')), (V{"a", "b", "c"}));
  EXPECT_EQ(texts(table_row_from_text("a,,b,", U',')), (V{"a", "", "b", ""}));
  EXPECT_EQ(texts(table_row_from_text("  whole text ", U',')), (V{"whole text"}));
  EXPECT_EQ(texts(table_row_from_text("", U',')), (V{""}));
  EXPECT_EQ(texts(table_row_from_text("x\ty", U'\t')), (V{"x", "y"}));
  EXPECT_EQ(texts(table_row_from_text("x→y", U'→')), (V{"x", "y"}));
  // An empty piece gives a paragraph without inlines.
  EXPECT_EQ(table_row_from_text(",", U',')[0].blocks[0], paragraph_from_text(""));
  EXPECT_TRUE(std::get<Block::Paragraph>(paragraph_from_text("")).inlines.empty());
}

}  // namespace
}  // namespace qm::model
