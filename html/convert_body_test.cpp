#include "html/convert_body.h"

#include <gtest/gtest.h>

#include <string>

#include "html/convert.h"
#include "html/testing/doc_dump.h"

namespace qm::html {
namespace {

using testing::dump_blocks;

struct DocCase {
  std::string_view html;
  std::string_view blocks;

  friend void PrintTo(const DocCase& c, std::ostream* os) { *os << c.html; }
};

class ConvertBodyTest : public ::testing::TestWithParam<DocCase> {};

TEST_P(ConvertBodyTest, Converts) {
  EXPECT_EQ(dump_blocks(html_to_doc(GetParam().html).blocks), GetParam().blocks);
}

INSTANTIATE_TEST_SUITE_P(
    TextAndWhiteSpace, ConvertBodyTest,
    ::testing::Values(DocCase{"", ""}, DocCase{"a<script>b</script>c", "P{'ac'}"},
                      DocCase{"a<style>p{}</style>c", "P{'ac'}"},
                      DocCase{"a<textarea>b</textarea>c", "P{'a c'}"},
                      DocCase{"  a   b  ", "P{'a b'}"}, DocCase{"a <b> b</b>", "P{'a ''b'{b}}"},
                      DocCase{"a&nbsp;&nbsp;b",
                              "P{'a\xc2\xa0\xc2\xa0"
                              "b'}"},
                      DocCase{"<span style='white-space:pre'>a  b</span>",
                              "P{'a \xc2\xa0"
                              "b'}"},
                      DocCase{"<span style='white-space:pre'>\nx</span>", "P{/'x'}"},
                      DocCase{"<pre>\nx\ny</pre>", "PRE\"x\ny\""},
                      DocCase{"<pre>a<br>b</pre>", "PRE\"a\nb\""},
                      DocCase{"<pre>a<span hidden>b</span>c<b>d</b></pre>", "PRE\"acd\""},
                      DocCase{"<pre></pre>", ""}, DocCase{"a<br>", "P{'a'}"},
                      DocCase{"<p><br></p>", "P(after=16){}"}, DocCase{"<p></p>", ""},
                      DocCase{"a <br>b", "P{'a'/'b'}"},
                      DocCase{"<p>one<p>two", "P(after=16){'one'} P(after=16){'two'}"},
                      DocCase{"x<div>y</div>z", "P{'x'} P{'y'} P{'z'}"},
                      DocCase{"<h2>a<div>b</div></h2>", "H2{'a'} H2{'b'}"},
                      DocCase{"<h1>a<ul><li>b</ul></h1>", "H1{'a'} UL[[P{'b'}]]"},
                      DocCase{"<hr>x", "HR P{'x'}"}));

INSTANTIATE_TEST_SUITE_P(
    LinksAndImages, ConvertBodyTest,
    ::testing::Values(DocCase{"<a href=javascript:x()>t</a>", "P{'t'}"},
                      DocCase{"<a href=x>t</a><a href=x>u</a>", "P{<x>{'tu'}}"},
                      DocCase{"<a href=x>t</a> <a href=y>u</a>", "P{<x>{'t'}' '<y>{'u'}}"},
                      DocCase{"<a href=x>t<span><a>u</a></span></a>", "P{<x>{'t'}'u'}"},
                      DocCase{"<a href=x>t<b>u</b></a>", "P{<x>{'t''u'{b}}}"},
                      DocCase{"<a href=x>a<img src=cid:i alt=y></a>", "P{<x>{'a'img(cid:i,y)}}"},
                      DocCase{"<img src=cid:a alt=' a  b '>", "P{img(cid:a,a b)}"},
                      DocCase{"<img src='file:///c:/x' alt=t>", ""}, DocCase{"<img alt=t>", ""},
                      DocCase{"<img src=x width=120 height='50%'>", "P{img(x,,w=120)}"},
                      DocCase{"<a href=' http://x '>t </a>y", "P{<http://x>{'t '}'y'}"},
                      DocCase{"<a href=x>t</a><br><a href=x>u</a>", "P{<x>{'t'}/<x>{'u'}}"},
                      DocCase{"<a href=x>t<br></a><a href=x>u</a>", "P{<x>{'t'/'u'}}"},
                      DocCase{"<a href=x><b>4</b></a><a href=y><b>5</b></a>",
                              "P{<x>{'4'{b}}<y>{'5'{b}}}"}));

INSTANTIATE_TEST_SUITE_P(
    Lists, ConvertBodyTest,
    ::testing::Values(DocCase{"<ul><li>a<li>b</ul>", "UL[[P{'a'}][P{'b'}]]"},
                      DocCase{"<ol start=-5><li>a</ol>", "OL0[[P{'a'}]]"},
                      DocCase{"<ol start=x><li>a</ol>", "OL1[[P{'a'}]]"},
                      DocCase{"<ol start=' +7 '><li>a</ol>", "OL7[[P{'a'}]]"},
                      DocCase{"<ol start=99999999999><li>a</ol>", "OL4294967295[[P{'a'}]]"},
                      DocCase{"<ol start=99999999999999999999><li>a</ol>", "OL1[[P{'a'}]]"},
                      DocCase{"<ol start=-><li>a</ol>", "OL1[[P{'a'}]]"},
                      DocCase{"<ul>a<li>b</li>c</ul>", "UL[[P{'a'}][P{'b'} P{'c'}]]"},
                      DocCase{"<ul><li>a<li hidden>b<li>c</ul>", "UL[[P{'a'}][P{'c'}]]"},
                      DocCase{"<ul><li hidden>a</ul>", ""}, DocCase{"<ul><li></ul>", "UL[[]]"},
                      DocCase{"<ul><li>a<ul><li>b</ul></ul>", "UL[[P{'a'} UL[[P{'b'}]]]]"},
                      DocCase{"<ul><li>a</li><ul><li>b</ul></ul>", "UL[[P{'a'} UL[[P{'b'}]]]]"},
                      DocCase{"<ul><li style='margin-left:10px;padding-left:5px'>a</ul>",
                              "UL[[P(indent=15){'a'}]]"},
                      DocCase{"<dir><li>a</dir><menu><li>b</menu>", "UL[[P{'a'}]] UL[[P{'b'}]]"}));

INSTANTIATE_TEST_SUITE_P(
    Tables, ConvertBodyTest,
    ::testing::Values(
        DocCase{"<table><tr><td>a<td>b<tr><td>c</table>", "T[C[P{'a'}],C[P{'b'}]|C[P{'c'}]]"},
        DocCase{"<table>x<tr><td>a</table>", "P{'x'} T[C[P{'a'}]]"}, DocCase{"<table></table>", ""},
        DocCase{"<table><tr><td colspan=0 rowspan=70000>a<td colspan=5000>b</table>",
                "T[C(rs=65534)[P{'a'}],C(cs=1000)[P{'b'}]]"},
        DocCase{"<table><tr><td colspan=x rowspan=' 3'>a</table>", "T[C(rs=3)[P{'a'}]]"},
        DocCase{"<table border=0 style='border:1px solid'><tr><td>a</table>",
                "T(border)[C[P{'a'}]]"},
        DocCase{"<table border><tr><td>a</table>", "T(border)[C[P{'a'}]]"},
        DocCase{"<table border=0><tr><td>a</table>", "T[C[P{'a'}]]"},
        DocCase{"<table border=x><tr><td>a</table>", "T(border)[C[P{'a'}]]"},
        DocCase{"<table><tr><th>a<th style='text-align:left'>b</table>",
                "T[C[P(center){'a'{b}}],C[P{'b'{b}}]]"},
        DocCase{"<table bgcolor=red><tr bgcolor=blue><td>a<td bgcolor=lime>b<tr><td>c</table>",
                "T[C(bg=#0000ff)[P{'a'}],C(bg=#00ff00)[P{'b'}]|C(bg=#ff0000)[P{'c'}]]"},
        DocCase{"<table width=600><tr><td width=200>a</table>", "T(,w=600)[C(w=200)[P{'a'}]]"},
        DocCase{"<table><tr><td>a<td hidden>b</table>", "T[C[P{'a'}]]"},
        DocCase{"<table><tr hidden><td>a</table>", ""}));

INSTANTIATE_TEST_SUITE_P(
    Boxes, ConvertBodyTest,
    ::testing::Values(
        DocCase{"<div style='border-top:1px solid'>a</div>", "HR P{'a'}"},
        DocCase{"<section style='border-top:1px solid'>a</section>", "P{'a'}"},
        DocCase{"<div style='background:#ff0'></div>", ""},
        DocCase{"<div style='background:#ff0;margin:4px 0 6px 10px'>a</div>",
                "BOX(indent=10,before=4,after=6,bg=#ffff00)[P{'a'}]"},
        DocCase{"<p style='background:#ff0'>a</p>", "P(after=16,bg=#ffff00){'a'}"},
        DocCase{"<span style='background:#ff0'>a</span>", "P{'a'{hl=#ffff00}}"},
        DocCase{"<blockquote>a<blockquote>b</blockquote></blockquote>", "Q[P{'a'} Q[P{'b'}]]"},
        DocCase{"<blockquote></blockquote>", ""}, DocCase{"<center>a</center>", "P(center){'a'}"},
        DocCase{"<div align=right><p>a</p></div>", "P(end,after=16){'a'}"},
        DocCase{"<p style='margin:10px 20px'>a</p>", "P(indent=20,before=10,after=10){'a'}"},
        DocCase{"<p style='margin:10px 20px;margin-top:auto'>a</p>", "P(indent=20,after=10){'a'}"},
        DocCase{"<div style='margin-left:10px'><p style='margin-left:-30px'>a</p></div>",
                "P(after=16){'a'}"},
        DocCase{"<div style='margin-left:10px'><p style='margin-left:5px'>a</p></div>",
                "P(indent=15,after=16){'a'}"},
        DocCase{"<p style='line-height:150%'>a</p>", "P(after=16,lh=1.5){'a'}"},
        DocCase{"<p style='line-height:18px'>a</p>", "P(after=16,lh=1.125){'a'}"},
        DocCase{"<div style='line-height:2'><p style='line-height:normal'>a</p></div>",
                "P(after=16){'a'}"},
        DocCase{"<p style='line-height:500'>a</p>", "P(after=16,lh=100){'a'}"},
        DocCase{"<div hidden>a</div><div hidden style='display:block'>b</div>", "P{'b'}"},
        DocCase{"<span style='mso-hide:all'>a</span>b", "P{'b'}"}));

INSTANTIATE_TEST_SUITE_P(
    TextStyles, ConvertBodyTest,
    ::testing::Values(
        DocCase{"<b style='font-weight:normal'>a</b>", "P{'a'{b=0}}"},
        DocCase{"<font size=+2>a</font>", "P{'a'{size=18}}"},
        DocCase{"<font size=9>a</font><font size=0>b</font><font size=x>c</font>",
                "P{'a'{size=36}'b'{size=7.5}'c'}"},
        DocCase{"<font color=ff0000 face=' Arial,  Sans'>a</font>",
                "P{'a'{family=Arial, Sans,color=#ff0000}}"},
        DocCase{"<big>a</big>", "P{'a'{size=14.400001}}"},
        DocCase{"<span style='font-size:1pt'><small>a</small></span>", "P{'a'{size=1}}"},
        DocCase{"<mark>a</mark><mark style='background:transparent'>b</mark>",
                "P{'a'{hl=#ffff00}'b'}"},
        DocCase{"<p align=center style='text-align:right'>a</p>", "P(end,after=16){'a'}"},
        DocCase{"<span align=center>a</span>", "P{'a'}"},
        DocCase{"<style>p{color:red}</style><p style='color:blue'>a</p>",
                "P(after=16){'a'{color=#0000ff}}"},
        DocCase{"<style>p{color:red !important}</style><p style='color:blue'>a</p>",
                "P(after=16){'a'{color=#ff0000}}"},
        DocCase{"<style>p{color:red !important}</style><p style='color:blue !important'>a</p>",
                "P(after=16){'a'{color=#0000ff}}"},
        DocCase{"<u><span style='text-decoration:none'>a</span></u>", "P{'a'{u=0,s=0}}"},
        DocCase{"<span style='text-decoration:none underline'>a</span>", "P{'a'{u,s=0}}"},
        DocCase{"<span style='vertical-align:super'>a</span>", "P{'a'{sup}}"},
        DocCase{"<div style='vertical-align:super'>a</div>", "P{'a'}"},
        DocCase{"<span style='font:italic bold 12px/30px Georgia, serif'>a</span>",
                "P{'a'{b,i,family=Georgia, serif,size=9}}"},
        DocCase{"<span style='font-weight:700;font-style:oblique'>a</span>", "P{'a'{b,i}}"},
        DocCase{"<svg><style>p{color:red}</style></svg><p>a</p>",
                "P(after=16){'a'{color=#ff0000}}"},
        DocCase{"<code>a</code><s>b</s><sub>c</sub>", "P{'a'{mono}'b'{s}'c'{sub}}"}));

INSTANTIATE_TEST_SUITE_P(
    ControlsAndFormControls, ConvertBodyTest,
    ::testing::Values(
        // Controls from the input never reach a run; tab and line feed keep their roles.
        DocCase{"<p>a&#2;b c&#x1b;[31md</p>", "P(after=16){'ab c[31md'}"},
        DocCase{"a\x01\x7f\xc2\x85\xc2\x9f"
                "b\xc2\xa0\xc2\xa9",
                "P{'ab\xc2\xa0\xc2\xa9'}"},
        DocCase{"a\fb\tc", "P{'a b c'}"}, DocCase{"a \x01 b", "P{'a b'}"},
        DocCase{"<pre>a\x01\f\x1b\tb\nc</pre>", "PRE\"a\tb\nc\""},
        DocCase{"<span style='white-space:pre'>a\x1b\fb</span>", "P{'ab'}"},
        DocCase{"<img src=cid:a alt='a\x1b[0m b'>", "P{img(cid:a,a[0m b)}"},
        // A visible form control leaves a word break where it stood.
        DocCase{"<p>Yes<input type=radio>No</p>", "P(after=16){'Yes No'}"},
        DocCase{"<p>Yes <input type=radio> No</p>", "P(after=16){'Yes No'}"},
        DocCase{"a<select><option>x</select>b<button>y</button>c<textarea>z</textarea>d",
                "P{'a b c d'}"},
        DocCase{"a<meter value=1></meter>b<progress></progress>c", "P{'a b c'}"},
        DocCase{"<p>Yes<input type=' Hidden '>No</p>", "P(after=16){'YesNo'}"},
        DocCase{"<p>Yes<input hidden>No<input style='display:none'>!</p>", "P(after=16){'YesNo!'}"},
        DocCase{"<p><input>a<input></p>", "P(after=16){'a'}"},
        DocCase{"<b>a</b><input><b>b</b>", "P{'a'{b}' ''b'{b}}"}));

TEST(ConvertBodyTest, BodyGivesTheDocumentStyle) {
  const auto doc = html_to_doc("<body bgcolor='#ffffcc' text=navy><p>a</p>");
  EXPECT_EQ(doc.background, (Color{0xff, 0xff, 0xcc, 255}));
  EXPECT_EQ(doc.base.color, (Color{0, 0, 0x80, 255}));

  const auto sized = html_to_doc("<body style='font-size:10pt'><p>a<big>b</big></p>");
  EXPECT_EQ(sized.base.size_pt, 10.0f);
  EXPECT_EQ(dump_blocks(sized.blocks), "P(after=13.333333){'a''b'{size=12}}");

  const auto centred = html_to_doc("<body style='text-align:center;line-height:2'>a");
  EXPECT_EQ(dump_blocks(centred.blocks), "P(center,lh=2){'a'}");
}

TEST(ConvertBodyTest, CellsAndRowsStopAtTheirLimits) {
  std::string html = "<table><tr>";
  for (int i = 0; i < 1500; ++i) html += "<td>x";
  const auto doc = html_to_doc(html);
  const auto& table = std::get<model::TableBlock>(doc.blocks.at(0));
  EXPECT_EQ(table.rows.at(0).size(), kMaxCellsPerRow);
}

TEST(ConvertBodyTest, LinkAddressesStopAtTheirBudget) {
  // Each new link copies its address, here once per paragraph; beyond 16 MiB of copies the
  // content stays without a link.
  const std::string address(6 * 1024 * 1024, 'a');
  const auto doc = html_to_doc("<a href=" + address + "><p>1<p>2<p>3</a>");
  ASSERT_EQ(doc.blocks.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<model::LinkInline>(
      std::get<model::ParagraphBlock>(doc.blocks[1]).inlines.at(0)));
  EXPECT_TRUE(std::holds_alternative<model::TextInline>(
      std::get<model::ParagraphBlock>(doc.blocks[2]).inlines.at(0)));
}

TEST(ConvertBodyTest, ParsesHtmlUnsignedNumbers) {
  EXPECT_EQ(parse_html_unsigned(" 12px"), 12u);
  EXPECT_EQ(parse_html_unsigned("12345678901"), 1234567890u);  // ten digits at most
  EXPECT_EQ(parse_html_unsigned("9999999999"), 4294967295u);
  EXPECT_FALSE(parse_html_unsigned("x1"));
  EXPECT_FALSE(parse_html_unsigned(""));
  EXPECT_EQ(collapse_alt_text("\t a \n b  "), "a b");
}

}  // namespace
}  // namespace qm::html
