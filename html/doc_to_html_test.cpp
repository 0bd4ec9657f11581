#include "html/doc_to_html.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "html/convert.h"
#include "html/html_escape.h"

namespace qm::html {
namespace {

using namespace model;

constexpr std::string_view kHead =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body";

Inline text(std::string t, TextStyle style = {}) {
  return TextInline{std::move(t), std::move(style)};
}

Block paragraph(std::vector<Inline> inlines, ParaStyle style = {}) {
  return ParagraphBlock{std::move(style), std::move(inlines)};
}

// The HTML of the blocks alone: the page without its fixed head and tail.
std::string body_of(std::vector<Block> blocks) {
  Doc doc;
  doc.blocks = std::move(blocks);
  std::string page = doc_to_html(doc);
  EXPECT_TRUE(page.starts_with(std::string(kHead) + ">\n"));
  EXPECT_TRUE(page.ends_with("</body>\n</html>\n"));
  return page.substr(kHead.size() + 2, page.size() - kHead.size() - 2 - 16);
}

TEST(DocToHtmlTest, WritesAnEmptyPage) {
  EXPECT_EQ(doc_to_html(Doc{}), std::string(kHead) + ">\n</body>\n</html>\n");
  EXPECT_EQ(kHead.size(), 66u);
}

TEST(DocToHtmlTest, WritesTheBodyStyle) {
  Doc doc;
  doc.base.bold = true;
  doc.base.underline = true;
  doc.base.strike = false;
  doc.base.monospace = true;
  doc.base.highlight = Color{1, 2, 3, 255};
  doc.background = Color{255, 255, 204, 255};
  EXPECT_EQ(doc_to_html(doc),
            std::string(kHead) +
                " style=\"text-decoration:none;font-weight:bold;text-decoration:underline;"
                "background-color:#ffffcc\">\n</body>\n</html>\n");
}

TEST(DocToHtmlTest, WritesBlocks) {
  EXPECT_EQ(body_of({paragraph({})}), "<p style=\"margin:0\"><br></p>\n");
  EXPECT_EQ(body_of({paragraph({text("a"), LineBreakInline{}})}),
            "<p style=\"margin:0\">a<br><br></p>\n");
  EXPECT_EQ(body_of({HeadingBlock{0, {}, {text("a")}}, HeadingBlock{9, {}, {text("b")}}}),
            "<h1 style=\"margin:0\">a</h1>\n<h6 style=\"margin:0\">b</h6>\n");
  EXPECT_EQ(body_of({ListBlock{NumberedList{1}, {{paragraph({text("a")})}}},
                     ListBlock{NumberedList{0}, {}}, ListBlock{BulletList{}, {{}}}}),
            "<ol>\n<li><p style=\"margin:0\">a</p>\n</li>\n</ol>\n<ol start=\"0\">\n</ol>\n"
            "<ul>\n<li></li>\n</ul>\n");
  EXPECT_EQ(body_of({PreBlock{"\n\"a\"\r&<b>\xc2\xa0"}}),
            "<pre>\n\n\"a\"&amp;&lt;b&gt;\xc2\xa0</pre>\n");
  EXPECT_EQ(body_of({QuoteBlock{{RuleBlock{}}}}),
            "<blockquote style=\"margin:0 0 0 12px;padding-left:8px;border-left:2px solid "
            "#c8c8c8\">\n<hr>\n</blockquote>\n");
  ParaStyle centred;
  centred.align = Align::Center;
  EXPECT_EQ(
      body_of({ContainerBlock{centred, {paragraph({text("a")}), paragraph({text("b")}, centred)}}}),
      "<div style=\"margin:0;text-align:center\">\n<p style=\"margin:0;text-align:left\">a</p>\n"
      "<p style=\"margin:0\">b</p>\n</div>\n");
}

TEST(DocToHtmlTest, WritesTables) {
  TableCell plain{{}, 0, 1, std::nullopt, std::nullopt};
  TableCell spanned{{paragraph({text("x")})}, 2, 3, Color{255, 0, 0, 255}, 50.5f};
  EXPECT_EQ(body_of({TableBlock{{{plain, spanned}}, true, 600.0f}, TableBlock{{}, false, {}}}),
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
            "style=\"border-collapse:collapse;width:600px\">\n"
            "<tr><td style=\"vertical-align:top\"></td><td colspan=\"2\" rowspan=\"3\" "
            "style=\"vertical-align:top;background-color:#ff0000;width:50.5px\">"
            "<p style=\"margin:0\">x</p>\n</td></tr>\n</table>\n"
            "<table cellspacing=\"0\" cellpadding=\"4\" style=\"border-collapse:collapse\">\n"
            "</table>\n");
}

TEST(DocToHtmlTest, WritesParagraphStyles) {
  ParaStyle style;
  style.space_after_px = 12;
  EXPECT_EQ(body_of({paragraph({}, style)}), "<p style=\"margin:0 0 12px 0\"><br></p>\n");
  style = {};
  style.space_before_px = 7.5f;
  style.line_height = 1.5f;
  style.background = Color{0, 0, 0, 128};
  style.align = Align::Justify;
  EXPECT_EQ(body_of({paragraph({}, style)}),
            "<p style=\"margin:7.5px 0 0 0;text-align:justify;line-height:1.5;"
            "background-color:#00000080\"><br></p>\n");
}

TEST(DocToHtmlTest, WritesRunsLinksAndImages) {
  TextStyle flags;
  flags.bold = true;
  flags.monospace = true;
  EXPECT_EQ(body_of({paragraph({text("x", flags)})}),
            "<p style=\"margin:0\"><b><code>x</code></b></p>\n");
  TextStyle off;
  off.bold = off.italic = off.underline = off.strike = off.superscript = off.subscript =
      off.monospace = false;
  EXPECT_EQ(body_of({paragraph({text("", off)})}),
            "<p style=\"margin:0\"><span style=\"font-weight:normal;font-style:normal;"
            "text-decoration:none;vertical-align:baseline\"></span></p>\n");
  TextStyle styled;
  styled.font_family = "'Open Sans";
  styled.size_pt = 10.5f;
  styled.color = Color{255, 128, 0, 255};
  styled.highlight = Color{255, 255, 0, 255};
  styled.italic = true;
  EXPECT_EQ(body_of({paragraph({text("a", styled)})}),
            "<p style=\"margin:0\"><span style=\"font-family:'Open Sans';font-size:10.5pt;"
            "color:#ff8000;background-color:#ffff00\"><i>a</i></span></p>\n");

  std::vector<Inline> inner;
  inner.push_back(LinkInline{"y", {text("b")}});
  EXPECT_EQ(body_of({paragraph({LinkInline{"javascript:x()", {text("a")}},
                                LinkInline{"http://x/?a=1&b=\"", inner}, LinkInline{"z", {}}})}),
            "<p style=\"margin:0\">a<a href=\"http://x/?a=1&amp;b=&quot;\">b</a><a "
            "href=\"z\"></a></p>\n");
  EXPECT_EQ(
      body_of({paragraph(
          {ImageInline{"file:///x", "alt", {}, {}}, ImageInline{"cid:a", "\"q\"", -1.0f, 120.5f},
           ImageInline{"b.png", "", 0.0f, std::numeric_limits<float>::infinity()}})}),
      "<p style=\"margin:0\"><img src=\"cid:a\" alt=\"&quot;q&quot;\" height=\"120.5\">"
      "<img src=\"b.png\" alt=\"\" width=\"0\"></p>\n");
}

TEST(DocToHtmlTest, KeepsRunsOfSpacesVisible) {
  EXPECT_EQ(body_of({paragraph({text(" a  b   c\td"), LineBreakInline{}, text(" e")})}),
            "<p style=\"margin:0\">&nbsp;a &nbsp;b &nbsp; c\td<br>&nbsp;e</p>\n");
  EXPECT_EQ(body_of({paragraph({text("a\nb\xc2\xa0<&>")})}),
            "<p style=\"margin:0\">a<br>b&nbsp;&lt;&amp;&gt;</p>\n");
  EXPECT_EQ(body_of({paragraph({text("a "), ImageInline{"x", "", {}, {}}, text(" b")})}),
            "<p style=\"margin:0\">a <img src=\"x\" alt=\"\"> b</p>\n");
}

TEST(DocToHtmlTest, WritesNoControlCharacters) {
  const std::string controls = "a\x01\x1b[31m\x7f\xc2\x85\xc2\x9f\tb\xc2\xa9";
  EXPECT_EQ(body_of({paragraph({text(controls)})}), "<p style=\"margin:0\">a[31m\tb\xc2\xa9</p>\n");
  EXPECT_EQ(body_of({PreBlock{controls}}), "<pre>a[31m\tb\xc2\xa9</pre>\n");
  EXPECT_EQ(body_of({paragraph({ImageInline{"cid:x", controls, {}, {}}})}),
            "<p style=\"margin:0\"><img src=\"cid:x\" alt=\"a[31m\tb\xc2\xa9\"></p>\n");
  // A dropped control between two spaces leaves them alternating.
  EXPECT_EQ(body_of({paragraph({text("a \x01 b")})}), "<p style=\"margin:0\">a &nbsp;b</p>\n");
}

TEST(DocToHtmlTest, ConvertingWrittenHtmlAgainGivesTheSameText) {
  struct Case {
    std::string_view html;
    std::string_view written;  // a part of the first page
  };
  const Case cases[] = {
      {"<span style='font-size:x-small'><small>a</small></span>", "font-size:6.25pt"},
      {"<big><big>a</big></big>", "font-size:17.28pt"},
      {"<span style='font-size:11.3px'>a</span>", "font-size:8.48pt"},
      {"<p style='line-height:1.15;margin:0.3em 0 1.7mm 0.5in'>a</p>",
       "margin:4.8px 0 6.43px 48px;line-height:1.15"},
      {"<table style='width:33.333px'><tr><td style='width:2.54cm'>a</td></tr></table>",
       ";width:33.33px"},
      {"<img src=cid:a width=10.005 height=7.125>", "width=\"10.01\" height=\"7.13\""},
  };
  for (const Case& c : cases) {
    const std::string first = doc_to_html(html_to_doc(c.html));
    EXPECT_NE(first.find(c.written), std::string::npos) << first;
    EXPECT_EQ(doc_to_html(html_to_doc(first)), first) << c.html;
  }
}

TEST(DocToHtmlTest, LeavesOutWhatIsNestedTooDeep) {
  Block block = paragraph({text("deep")});
  for (int i = 0; i < 600; ++i) block = QuoteBlock{{std::move(block)}};
  const std::string page = body_of({std::move(block)});
  EXPECT_EQ(page.find("deep"), std::string::npos);
}

TEST(DocToHtmlTest, FormatsNumbers) {
  struct Case {
    float value;
    std::string_view text;
  };
  for (const Case c : {Case{12, "12"}, Case{10.5f, "10.5"}, Case{0.1f, "0.1"}, Case{-3, "-3"},
                       Case{1e6f, "1000000"}, Case{-0.0f, "0"}, Case{NAN, "0"}, Case{INFINITY, "0"},
                       Case{1e-7f, "0"}, Case{6.2499995f, "6.25"}, Case{14.400001f, "14.4"},
                       Case{-0.004f, "0"}, Case{-2.345f, "-2.35"}, Case{99999.99f, "99999.99"}}) {
    EXPECT_EQ(css_number(c.value), c.text);
  }
  EXPECT_EQ(css_px_length(0), "0");
  EXPECT_EQ(css_px_length(2.5f), "2.5px");
  std::string out;
  escape_html_attribute(out, "\"a'&<b>\xc2\xa0\t");
  EXPECT_EQ(out, "&quot;a'&amp;&lt;b&gt;&nbsp;\t");
}

}  // namespace
}  // namespace qm::html
