// The rich-text document: every block and inline kind written and read back, the
// array forms, malformed documents, and the nesting that still reads back.

#include "stored/document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using namespace testing;
using namespace model;

constexpr std::string_view kNoStyle =
    R"({"bold":null,"italic":null,"underline":null,"strike":null,"superscript":null,"subscript":null,)"
    R"("monospace":null,"font_family":null,"size_pt":null,"color":null,"highlight":null})";
constexpr std::string_view kPlainPara =
    R"({"align":"Start","indent_px":0.0,"space_before_px":0.0,"space_after_px":0.0,"line_height":null,)"
    R"("background":null})";

std::string replaced(std::string text) {
  for (const auto& [from, to] :
       {std::pair<std::string_view, std::string_view>{"$S", kNoStyle}, {"$P", kPlainPara}}) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

Doc every_kind() {
  TextStyle style;
  style.bold = false;
  style.italic = true;
  style.font_family = "Calibri, sans-serif";
  style.size_pt = 10.5f;
  style.color = Color{255, 0, 0, 255};
  ParaStyle para;
  para.align = Align::Justify;
  para.indent_px = -4.5f;
  para.space_after_px = 1e13f;
  para.line_height = 1.15f;
  para.background = Color{1, 2, 3, 0};
  Doc doc;
  doc.base.monospace = true;
  doc.background = Color{0, 0, 0, 128};
  TableCell cell;
  cell.blocks = {Block::Rule{}};
  cell.colspan = 0;
  cell.rowspan = 4294967295u;
  cell.width_px = 1.5e-7f;
  doc.blocks = {
      Block::Paragraph{para,
                       {Inline::Text{"Hi \"you\"", style}, Inline::LineBreak{},
                        Inline::Link{"https://x.org/?a=1&b",
                                     {Inline::Image{"cid:logo", "", 16, std::nullopt}}}}},
      Block::Heading{255, ParaStyle{}, {}},
      Block::List{ListKind::Numbered{0}, {{}, {Block::Pre{"a\n\tb"}}}},
      Block::List{ListKind::Bullet{}, {}},
      Block::Quote{{Block::Container{ParaStyle{}, {}}}},
      Block::Table{{{cell, TableCell{}}, {}}, true, 600},
      Block::Rule{},
  };
  return doc;
}

TEST(StoredDocument, EmptyDocumentWritesEveryKey) {
  EXPECT_EQ(written(Doc{}), replaced(R"({"blocks":[],"base":$S,"background":null})"));
  EXPECT_EQ(read_ok<Doc>(R"({"blocks": [], "base": {}})"), Doc{});
}

TEST(StoredDocument, EveryKindWrittenAndReadBack) {
  const std::string text = written(every_kind());
  EXPECT_EQ(
      text,
      replaced(
          R"({"blocks":[)"
          R"({"Paragraph":{"style":{"align":"Justify","indent_px":-4.5,"space_before_px":0.0,)"
          R"("space_after_px":1e+13,"line_height":1.15,"background":{"r":1,"g":2,"b":3,"a":0}},"inlines":[)"
          R"({"Text":{"text":"Hi \"you\"","style":{"bold":false,"italic":true,"underline":null,"strike":null,)"
          R"("superscript":null,"subscript":null,"monospace":null,"font_family":"Calibri, sans-serif",)"
          R"("size_pt":10.5,"color":{"r":255,"g":0,"b":0,"a":255},"highlight":null}}},"LineBreak",)"
          R"({"Link":{"href":"https://x.org/?a=1&b","children":[)"
          R"({"Image":{"src":"cid:logo","alt":"","width":16.0,"height":null}}]}}]}},)"
          R"({"Heading":{"level":255,"style":$P,"inlines":[]}},)"
          R"({"List":{"kind":{"Numbered":{"start":0}},"items":[[],[{"Pre":{"text":"a\n\tb"}}]]}},)"
          R"({"List":{"kind":"Bullet","items":[]}},)"
          R"({"Quote":{"blocks":[{"Container":{"style":$P,"blocks":[]}}]}},)"
          R"({"Table":{"rows":[[{"blocks":["Rule"],"colspan":0,"rowspan":4294967295,"background":null,)"
          R"("width_px":1.5e-7},{"blocks":[],"colspan":1,"rowspan":1,"background":null,"width_px":null}],[]],)"
          R"("border":true,"width_px":600.0}},"Rule"],)"
          R"("base":{"bold":null,"italic":null,"underline":null,"strike":null,"superscript":null,)"
          R"("subscript":null,"monospace":true,"font_family":null,"size_pt":null,"color":null,"highlight":null},)"
          R"("background":{"r":0,"g":0,"b":0,"a":128}})"));
  EXPECT_EQ(read_ok<Doc>(text), every_kind());
}

TEST(StoredDocument, ArrayFormsHoldEveryFieldInOrder) {
  const std::string eleven_nulls = "[null,null,null,null,null,null,null,null,null,null,null]";
  EXPECT_EQ(read_ok<TextStyle>(eleven_nulls), TextStyle{});
  EXPECT_EQ(read_ok<TextStyle>(R"({"lang": ["en", {"x": 1}]})"), TextStyle{});
  const Doc doc = read_ok<Doc>(
      R"([[{"Heading": [9, ["Center", 1, 2, 3, null, [1, 2, 3, 4]], [{"Text": ["a", {}]}, {"LineBreak": null}]]},
           {"Table": [[[[[], 2, 3, null, 5]]], false, null]},
           {"List": [{"Numbered": [7]}, [[{"Rule": null}]]]}],
          {}, null])");
  ParaStyle para{Align::Center, 1, 2, 3, std::nullopt, Color{1, 2, 3, 4}};
  TableCell cell;
  cell.colspan = 2;
  cell.rowspan = 3;
  cell.width_px = 5;
  Doc expected;
  expected.blocks = {Block::Heading{9, para, {Inline::Text{"a", {}}, Inline::LineBreak{}}},
                     Block::Table{{{cell}}, false, std::nullopt},
                     Block::List{ListKind::Numbered{7}, {{Block::Rule{}}}}};
  EXPECT_EQ(doc, expected);
}

TEST(StoredDocument, MalformedDocumentsFail) {
  expect_read_cases<Doc>({
      {R"({"blocks": []})", "missing field `base`"},
      {R"({})", "missing field `blocks`"},
      {R"([[], {}])", "invalid length 2, expected struct Doc with 3 elements"},
      {R"({"blocks": [{}], "base": {}})", "expected value"},
      {R"({"blocks": [null], "base": {}})", "expected value"},
      {R"({"blocks": ["Paragraph"], "base": {}})",
       "invalid type: unit variant, expected struct variant"},
      {R"({"blocks": ["rule"], "base": {}})",
       "unknown variant `rule`, expected one of `Paragraph`, `Heading`, `List`, `Quote`, `Pre`, "
       "`Table`, `Rule`, "
       "`Container`"},
      {R"({"blocks": [{"Rule": {}}], "base": {}})", "invalid type: map, expected unit"},
      {R"({"blocks": [{"Pre": ["a"], "Quote": [[]]}], "base": {}})", "expected value"},
      {R"({"blocks": [{"Pre": "a"}], "base": {}})",
       "invalid type: string \"a\", expected struct variant Block::Pre"},
      {R"({"blocks": [{"Quote": []}], "base": {}})",
       "invalid length 0, expected struct variant Block::Quote with 1 element"},
      {R"({"blocks": [{"Heading": [256, {}, []]}], "base": {}})",
       "invalid value: integer `256`, expected u8"},
      {R"({"blocks": [{"Heading": [2.0, {}, []]}], "base": {}})",
       "invalid type: floating point `2.0`, expected u8"},
      {R"({"blocks": [{"List": {"kind": "Numbered", "items": []}}], "base": {}})",
       "invalid type: unit variant, expected struct variant"},
      {R"({"blocks": [{"List": {"kind": "Ordered", "items": []}}], "base": {}})",
       "unknown variant `Ordered`, expected `Bullet` or `Numbered`"},
      {R"({"blocks": [{"List": {"kind": {"Numbered": {}}, "items": []}}], "base": {}})",
       "missing field `start`"},
      {R"({"blocks": [{"Table": {"rows": []}}], "base": {}})", "missing field `border`"},
      {R"({"blocks": [{"Table": {"rows": [[{"blocks": [], "colspan": 1}]], "border": true}}], "base": {}})",
       "missing field `rowspan`"},
      {R"({"blocks": [], "base": {"bold": 1}})", "invalid type: integer `1`, expected a boolean"},
      {R"({"blocks": [], "base": {"size_pt": "11"}})", "invalid type: string \"11\", expected f32"},
      {R"({"blocks": [], "base": []})",
       "invalid length 0, expected struct TextStyle with 11 elements"},
      {R"({"blocks": [], "base": {}, "background": "#ff0000"})",
       "invalid type: string \"#ff0000\", expected struct Color"},
      {R"({"blocks": [], "base": {}, "background": [0, 0, 0]})",
       "invalid length 3, expected struct Color with 4 elements"},
      {R"({"blocks": [], "base": {}, "background": {"r": 0, "g": 0, "b": 0}})",
       "missing field `a`"},
      {R"({"blocks": [], "base": {}, "background": [256, 0, 0, 0]})",
       "invalid value: integer `256`, expected u8"},
      {R"({"blocks": [], "base": {}, "background": [255.0, 0, 0, 0]})",
       "invalid type: floating point `255.0`, expected u8"},
      {R"({"blocks": [], "base": {}, "background": null})", ""},
  });
  const auto para = [](std::string_view style) {
    return R"({"blocks": [{"Paragraph": {"style": )" + std::string(style) +
           R"(, "inlines": []}}], "base": {}})";
  };
  expect_read_cases<Doc>({
      {para(
           R"({"align": "Start", "indent_px": 11, "space_before_px": -4.5, "space_after_px": 1e2})"),
       ""},
      {para(R"({"align": "Start", "space_before_px": 0})"), "missing field `indent_px`"},
      {para(R"({"align": "Left", "indent_px": 0, "space_before_px": 0, "space_after_px": 0})"),
       "unknown variant `Left`, expected one of `Start`, `Center`, `End`, `Justify`"},
  });
  const auto run = [](std::string_view inline_text) {
    return R"({"blocks": [{"Paragraph": {"style": ["Start", 0, 0, 0, null, null], "inlines": [)" +
           std::string(inline_text) + R"(]}}], "base": {}})";
  };
  expect_read_cases<Doc>({
      {run(R"("LineBreak", {"LineBreak": null}, {"Image": {"src": "x", "alt": ""}})"), ""},
      {run(R"({"LineBreak": {}})"), "invalid type: map, expected unit"},
      {run(R"("Text")"), "invalid type: unit variant, expected struct variant"},
      {run(R"("linebreak")"),
       "unknown variant `linebreak`, expected one of `Text`, `Link`, `LineBreak`, `Image`"},
      {run(R"({"Image": ["x", ""]})"),
       "invalid length 2, expected struct variant Inline::Image with 4 elements"},
      {run(R"({"Text": {"text": "a", "text": "b", "style": {}}})"), "duplicate field `text`"},
      {run(R"({"Link": {"href": "x", "children": []}})"), ""},
      {run(R"({"Link": {"href": "x"}})"), "missing field `children`"},
  });
}

TEST(StoredDocument, MeasuresReadFromAnyNumber) {
  const auto size = [](std::string_view number) {
    return read_ok<TextStyle>(R"({"size_pt": )" + std::string(number) + "}").size_pt.value_or(-1);
  };
  EXPECT_EQ(size("11"), 11.0f);
  EXPECT_EQ(size("-3"), -3.0f);
  EXPECT_EQ(size("0.1"), 0.1f);
  EXPECT_EQ(size("16777217"), 16777216.0f);
  EXPECT_EQ(size("1e-50"), 0.0f);
}

// A document of `depth` quotes, each inside the one before.
Doc nested_quotes(int depth) {
  Block block = Block::Quote{};
  for (int i = 1; i < depth; ++i) block = Block::Quote{{std::move(block)}};
  Doc doc;
  doc.blocks.push_back(std::move(block));
  return doc;
}

TEST(StoredDocument, WritesOnlyWhatReadsBack) {
  // A document text takes two levels for itself and its block list, and three per
  // quote: 41 quotes reach level 125, 42 would reach 128, past the reader's budget.
  const Doc deepest = nested_quotes(41);
  const std::string text = written(deepest);
  EXPECT_EQ(read_ok<Doc>(text), deepest);

  const Doc too_deep = nested_quotes(42);
  const auto refused = base::to_stored_text(too_deep);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message, "cannot write JSON nested deeper than 127 levels");
  // The same text written by hand does not read either.
  std::string deeper = text;
  deeper.replace(deeper.find(R"({"Quote":{"blocks":[]}})"), 23,
                 R"({"Quote":{"blocks":[{"Quote":{"blocks":[]}}]}})");
  EXPECT_EQ(read_error<Doc>(deeper), "recursion limit exceeded");

  // The file destination writes the same bytes and refuses at the same depth.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    base::JsonFileSink sink(fileno(file));
    base::JsonWriter out(sink);
    EXPECT_TRUE(base::write_stored(out, deepest));
    EXPECT_TRUE(sink.flush());
  }
  std::string from_file(text.size() + 1, '\0');
  std::rewind(file);
  from_file.resize(std::fread(from_file.data(), 1, from_file.size(), file));
  EXPECT_EQ(from_file, text);
  base::JsonFileSink sink(fileno(file));
  base::JsonWriter out(sink);
  EXPECT_FALSE(base::write_stored(out, too_deep));
  EXPECT_EQ(out.error().message, "cannot write JSON nested deeper than 127 levels");
  std::fclose(file);
}

}  // namespace
}  // namespace qm::stored
