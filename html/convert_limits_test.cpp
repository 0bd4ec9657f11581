// Hostile input converts within the limits, documents stay storable, and a document written
// as HTML reads back the same after one round.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "html/convert.h"
#include "html/convert_body.h"
#include "html/doc_to_html.h"
#include "html/doc_to_text.h"
#include "html/html_tree.h"
#include "html/testing/doc_dump.h"
#include "html/testing/hostile_inputs.h"

namespace qm::html {
namespace {

using namespace model;

unsigned inline_depth(const std::vector<Inline>& inlines);

unsigned style_depth(const TextStyle& style) {
  return style.color || style.highlight ? 2 : 1;
}

// Levels of JSON nesting that inlines take below the array that holds them, in the stored form
// of a document: a one-key object per variant, its field object, then lists and styles.
unsigned inline_depth(const std::vector<Inline>& inlines) {
  unsigned depth = 0;
  for (const auto& inline_value : inlines) {
    if (const auto* text = std::get_if<TextInline>(&inline_value)) {
      depth = std::max(depth, 2 + style_depth(text->style));
    } else if (const auto* link = std::get_if<LinkInline>(&inline_value)) {
      depth = std::max(depth, 3 + inline_depth(link->children));
    } else if (std::holds_alternative<ImageInline>(inline_value)) {
      depth = std::max(depth, 2u);
    }
  }
  return depth;
}

unsigned para_depth(const ParaStyle& style) {
  return style.background ? 2 : 1;
}

unsigned blocks_depth(const std::vector<Block>& blocks) {
  unsigned depth = 0;
  for (const auto& block : blocks) {
    unsigned d = 0;
    if (const auto* p = std::get_if<ParagraphBlock>(&block)) {
      d = 2 + std::max(para_depth(p->style), 1 + inline_depth(p->inlines));
    } else if (const auto* h = std::get_if<HeadingBlock>(&block)) {
      d = 2 + std::max(para_depth(h->style), 1 + inline_depth(h->inlines));
    } else if (const auto* list = std::get_if<ListBlock>(&block)) {
      d = std::holds_alternative<NumberedList>(list->kind) ? 4 : 3;
      for (const auto& item : list->items) d = std::max(d, 4 + blocks_depth(item));
    } else if (const auto* quote = std::get_if<QuoteBlock>(&block)) {
      d = 3 + blocks_depth(quote->blocks);
    } else if (std::holds_alternative<PreBlock>(block)) {
      d = 2;
    } else if (const auto* table = std::get_if<TableBlock>(&block)) {
      d = 3;
      for (const auto& row : table->rows) {
        for (const auto& cell : row) {
          d = std::max({d, cell.background ? 6u : 5u, 6 + blocks_depth(cell.blocks)});
        }
      }
    } else if (const auto* box = std::get_if<ContainerBlock>(&block)) {
      d = std::max(2 + para_depth(box->style), 3 + blocks_depth(box->blocks));
    }
    depth = std::max(depth, d);
  }
  return depth;
}

// A signature's blocks sit six levels deep in the snapshot and in a journal record.
unsigned stored_depth(const Doc& doc) {
  return 6 + blocks_depth(doc.blocks);
}
constexpr unsigned kStoredDepthLimit = 127;

TEST(ConvertLimitsTest, HostileInputConvertsWithinTheLimits) {
  for (const auto& input : testing::hostile_inputs(testing::HostileScale::Small)) {
    SCOPED_TRACE(input.name);
    const Doc doc = html_to_doc(input.html);
    EXPECT_LE(stored_depth(doc), kStoredDepthLimit);
    const std::string text = doc_to_text(doc);
    if (input.name == "nested_divs") {
      EXPECT_EQ(testing::dump_blocks(doc.blocks), "P{'x'}");
    } else if (input.name == "unclosed_tags") {
      EXPECT_TRUE(text.ends_with("end"));
    } else if (input.name == "long_link_runs") {
      ASSERT_EQ(doc.blocks.size(), 1u);
      const auto& inlines = std::get<ParagraphBlock>(doc.blocks[0]).inlines;
      ASSERT_EQ(inlines.size(), 1u);
      const auto& link = std::get<LinkInline>(inlines[0]);
      EXPECT_EQ(link.href.size(), 100'000u + 14);  // with "http://x.test/"
      EXPECT_EQ(link.children.size(), 5'000u);
    } else if (input.name == "huge_spans") {
      const auto& table = std::get<TableBlock>(doc.blocks.at(0));
      ASSERT_EQ(table.rows.size(), 10u);
      for (const auto& row : table.rows) {
        ASSERT_EQ(row.size(), 10u);
        EXPECT_EQ(row[0].colspan, kMaxColspan);
        EXPECT_EQ(row[0].rowspan, kMaxRowspan);
      }
    } else if (input.name == "css_rules") {
      EXPECT_EQ(testing::dump_blocks(doc.blocks), "P(after=16){'x'{color=#ff0000}}");
    } else if (input.name == "nested_structures") {
      EXPECT_EQ(text.substr(text.size() - 4), "deep");
    }
  }
}

TEST(ConvertLimitsTest, DeepNestingStaysStorable) {
  struct Case {
    const char* name;
    const char* open;
  };
  for (const Case c :
       {Case{"quotes", "<blockquote>"}, Case{"lists", "<ul><li>"},
        Case{"tables", "<table><tr><td>"}, Case{"boxes", "<div style='background:#eee'>"},
        Case{"mixed", "<blockquote><ol><li><table><td><div bgcolor=red>"}}) {
    SCOPED_TRACE(c.name);
    std::string html;
    for (int i = 0; i < 300; ++i) html += c.open;
    html += "<a href=x><span style='color:red;background:blue'>deep</span></a>";
    const Doc doc = html_to_doc(html);
    EXPECT_LE(stored_depth(doc), kStoredDepthLimit);
    EXPECT_GT(stored_depth(doc), kStoredDepthLimit - 8);  // the room is used, not wasted
    EXPECT_TRUE(doc_to_text(doc).ends_with("deep"));
  }
  // Within the room nothing changes: 30 quotes stay 30 quotes.
  std::string html;
  for (int i = 0; i < 30; ++i) html += "<blockquote>";
  const Doc doc = html_to_doc(html + "x");
  const Block* block = &doc.blocks.at(0);
  int quotes = 0;
  while (const auto* quote = std::get_if<QuoteBlock>(block)) {
    ++quotes;
    block = &quote->blocks.at(0);
  }
  EXPECT_EQ(quotes, 30);
}

std::vector<std::string> round_trip_inputs() {
  std::vector<std::string> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(QM_TESTDATA_DIR "/html")) {
    if (entry.path().extension() != ".html") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (const char* html : {
           "<p>a &nbsp; b<br>c<br></p><h3 style='color:red'>T</h3><pre>\n x &lt; y</pre>",
           "<ol "
           "start=3><li>a<ul><li>b</ul></ol><blockquote>q<blockquote>r</blockquote></"
           "blockquote><hr>",
           "<table border=1 width=300><tr><th>h<td colspan=2 bgcolor=yellow width=20>c</table>",
           "<div style='background:#eee;margin:8px;text-align:center'><p>boxed<p "
           "align=left>l</div>",
           "<a href='mailto:a@b.test'>m<img src=cid:x alt='\"q\"' width=10 height=7.5></a>",
           "<span style='font:bold 10.5pt Georgia;background:yellow'>s</span><sup>1</sup><u>u</u>",
           "<body style='font-size:11pt;color:#333' bgcolor=#ffe><b "
           "style='font-weight:normal'>n</b>",
           "<p style='white-space:pre'>  two  spaces\n\tand a tab</p><big><big>bigger</big></big>",
           "<p style='line-height:1.15;margin:0 0 7px 3px'>x</p><p style='margin:0'><br></p>",
           "<s>a</s><del style='text-decoration:none'>b</del><code>c</code><small>d</small>",
       }) {
    inputs.emplace_back(html);
  }
  return inputs;
}

TEST(ConvertLimitsTest, WrittenHtmlReadsBackTheSame) {
  for (const auto& input : round_trip_inputs()) {
    SCOPED_TRACE(input.substr(0, 80));
    const Doc first = html_to_doc(doc_to_html(html_to_doc(input)));
    const std::string page = doc_to_html(first);
    const Doc second = html_to_doc(page);
    EXPECT_EQ(testing::dump_blocks(second.blocks), testing::dump_blocks(first.blocks));
    EXPECT_TRUE(second == first);
    EXPECT_EQ(doc_to_html(second), page);
  }
}

TEST(ConvertLimitsTest, RememberedStylesChangeNothing) {
  std::vector<std::string> inputs = round_trip_inputs();
  inputs.push_back(
      "<style>.a{color:red} td{font-size:9pt}</style><table><tr><td class=a>1<td>2</table>"
      "<table><tr><td class=a>3<a href=x><b>4</b></a><a href=y><b>5</b></a></table>"
      "<ul><li style='margin-left:4px'>x<li style='margin-left:4px'>y</ul>");
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.substr(0, 80));
    const HtmlTree tree = build_html_tree(normalize_input_text(input).view());
    const Doc remembered = convert_body(tree);
    for (const size_t capacity : {size_t{0}, size_t{3}}) {
      const Doc computed = convert_body(tree, capacity);
      EXPECT_TRUE(computed == remembered);
      EXPECT_EQ(testing::dump_blocks(computed.blocks), testing::dump_blocks(remembered.blocks));
    }
  }
}

// html_to_text skips the text styles; the plain text must come out as through the document.
TEST(ConvertLimitsTest, PlainTextIsThatOfTheDocument) {
  std::vector<std::string> inputs = round_trip_inputs();
  for (auto& input : testing::hostile_inputs(testing::HostileScale::Small)) {
    inputs.push_back(std::move(input.html));
  }
  inputs.push_back(
      "<p>x<b> bold </b> <i>it</i><a href=https://a.test> one <b>two</b> </a><a "
      "href=https://a.test>same</a> <span style='color:red'> </span><br><u> </u></p>"
      "<p style='white-space:pre'><b>  a</b>  <i>\tb </i>\n<a href=https://b.test> c\n</a></p>"
      "<ul><li><b>x </b><li> <i> </i><img src=https://i.test/a.png alt=' pic '> </ul>"
      "<table><tr><td><b>1 </b><i> 2</i><td>&nbsp;<s>3</s>&nbsp;</table>"
      "<p><a href=https://c.test>a<br></a></p>b<br>");
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.substr(0, 80));
    EXPECT_EQ(html_to_text(input), doc_to_text(html_to_doc(input)));
  }
}

}  // namespace
}  // namespace qm::html
