// The list formats of a window in the HTML and text bodies for sending.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "base/base64.h"
#include "base/testing/python.h"
#include "compose/body_html.h"
#include "compose/body_text.h"
#include "compose/list_bindings.h"
#include "compose/list_numbering.h"
#include "compose/selection.h"
#include "compose/testing/doc_notation.h"
#include "compose/testing/random_doc.h"
#include "html/doc_to_html.h"
#include "model/doc_text.h"

namespace qm::compose {
namespace {

using testing::window_with;
using enum model::NumberStyle;

std::string page_of(const ComposeWindow& w) {
  return html::doc_to_html(to_model(w.body));
}

// Binds the format to the innermost list around the position.
void bind(ComposeWindow& w, const DocPosition& at, std::vector<model::ListFormat> levels) {
  set_cursor(w, at);
  ASSERT_TRUE(set_list_levels(w, std::move(levels), false));
}

TEST(BodyHtml, ListsWithoutFormatsLeaveThePageAlone) {
  const ComposeWindow w = window_with("UL[[P{'a'}]] OL3[[P{'b'}]]");
  const std::string page = page_of(w);
  EXPECT_EQ(compose_body_html(w, page), page);
  EXPECT_EQ(compose_body_html(w, "<UL><li>x</p"), "<UL><li>x</p");
}

TEST(BodyHtml, FormatsBecomeStylesOrLabels) {
  ComposeWindow w =
      window_with("UL[[P{'a'}]] OL1[[P{'b'}]] OL1[[P{'c'}][P{'d'}]] OL2[[T[C[P{'t'}]]]]");
  bind(w, {{0, 0, 0}, 0}, {bullet_format("\xE2\x80\xA2")});
  bind(w, {{1, 0, 0}, 0}, {number_format(LowerRoman, "", ".")});
  bind(w, {{2, 0, 0}, 0}, {number_format(Decimal, "<\"&", ">")});
  bind(w, {{3, 0, 0, 0, 0}, 0}, {number_format(UpperAlpha, "", ")")});
  const std::string html = compose_body_html(w, page_of(w));
  EXPECT_NE(html.find("<ul style=\"list-style-type:disc\">\n<li><p"), std::string::npos) << html;
  EXPECT_NE(html.find("<ol style=\"list-style-type:lower-roman\">"), std::string::npos);
  EXPECT_NE(html.find("\">&lt;&quot;&amp;1&gt;\xC2\xA0"), std::string::npos) << html;
  EXPECT_NE(html.find("&lt;&quot;&amp;2&gt;\xC2\xA0"), std::string::npos);
  EXPECT_NE(html.find("<ol start=\"2\" style=\"list-style-type:none\">\n<li>B)\xC2\xA0<table"),
            std::string::npos)
      << html;
}

TEST(BodyHtml, TagsAreMatchedWithoutRegardToCase) {
  ComposeWindow w = window_with("OL1[[P{'a'}]]");
  bind(w, {{0, 0, 0}, 0}, {number_format(Decimal, "(", ")")});
  EXPECT_EQ(compose_body_html(w, "<OL/><Li><P class=x>a</P></Li></OL>"),
            "<OL style=\"list-style-type:none\"><Li><P class=x>(1)\xC2\xA0"
            "a</P></Li></OL>");
}

// The rewritten page parsed by html5lib: every list shows its format, through its style
// or through the text at the start of its items.
TEST(BodyHtml, Html5libSeesTheMarkers) {
  if (!base::testing::oracle_ready(base::testing::python_modules_available("html5lib"),
                                   "python module html5lib")) {
    GTEST_SKIP() << "python module html5lib missing";
  }
  ComposeWindow w = window_with(
      "OL1[[P{'one'} OL1[[P{'inner'}][P{'second'}]]][H2{'two'}]] "
      "UL[[P{'x'}]] OL4[[PRE\"code\"][Q[P{'q'}]]]");
  bind(w, {{0, 0, 0}, 0},
       {model::NumberFormat{Decimal, "", ".", false},
        model::NumberFormat{LowerAlpha, "", ")", true}});
  bind(w, {{1, 0, 0}, 0}, {bullet_format("\xE2\x9E\xA2")});
  bind(w, {{2, 0, 0}, 0}, {number_format(UpperRoman, "Part ", ":")});
  const std::string html = compose_body_html(w, page_of(w));
  const auto out = base::testing::run_python(
      "import base64, html5lib\n"
      "doc = html5lib.parse(base64.b64decode('" +
      base::base64_encode(html) +
      "').decode('utf-8'), namespaceHTMLElements=False)\n"
      "for l in doc.iter():\n"
      "    if l.tag in ('ul', 'ol'):\n"
      "        print('LIST', l.get('start') or '-', l.get('style') or '-')\n"
      "        for li in l.findall('li'):\n"
      "            text = ''.join(li.itertext()).strip().split('\\n')[0]\n"
      "            print('ITEM', text.replace('\\xa0', '_'))\n");
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out,
            "LIST - list-style-type:decimal\n"
            "ITEM one\n"
            "ITEM two\n"
            "LIST - list-style-type:none\n"
            "ITEM 1.a)_inner\n"
            "ITEM 1.b)_second\n"
            "LIST - list-style-type:none\n"
            "ITEM \xE2\x9E\xA2_x\n"
            "LIST 4 list-style-type:none\n"
            "ITEM Part IV:_code\n"
            "ITEM Part V:_\n");  // before the quote, whose text starts a new line
}

TEST(BodyText, ListsWithoutFormatsGiveThePlainText) {
  const ComposeWindow w = window_with("P{'a'} UL[[P{'b'}]] OL2[[P{'c'}]]");
  EXPECT_EQ(compose_body_text(w), model::doc_plain_text(to_model(w.body)));
}

TEST(BodyText, LabelsReplaceMarkers) {
  ComposeWindow w = window_with(
      "UL[[P{'plain'}]] OL1[[P{'one'}][P{'two' / 'more'}][P{'three'} OL1[[P{'deep'}][]]]] "
      "UL[[P{'item'}]]");
  bind(w, {{1, 0, 0}, 0}, {number_format(LowerAlpha, "(", ")")});
  bind(w, {{1, 2, 1, 0, 0}, 0}, {number_format(UpperRoman, "", ".")});
  bind(w, {{2, 0, 0}, 0}, {bullet_format("\xE2\x96\xAA")});
  EXPECT_EQ(compose_body_text(w),
            "\xE2\x80\xA2 plain\n"
            "(a) one\n"
            "(b) two\n"
            "   more\n"
            "(c) three\n"
            "   I. deep\n"
            "   II. \n"
            "\xE2\x96\xAA item");
}

// A paragraph that begins like the next item's marker keeps its text: only list items
// get labels.
TEST(BodyText, OrdinaryParagraphsKeepMarkerLikeText) {
  ComposeWindow w = window_with(
      "P{'2. not an item'} OL1[[P{'one'}][P{'two'}]] P{'\xE2\x80\xA2 still text'} UL[[P{'b'}]]");
  bind(w, {{1, 0, 0}, 0}, {number_format(Decimal, "#", "")});
  bind(w, {{3, 0, 0}, 0}, {bullet_format("-")});
  EXPECT_EQ(compose_body_text(w), "2. not an item\n#1 one\n#2 two\n\xE2\x80\xA2 still text\n- b");
}

TEST(BodyText, AnItemThatBeginsWithAListLabelsBoth) {
  ComposeWindow w = window_with("OL1[[OL1[[P{'x'}]]]]");
  set_cursor(w, {{0, 0, 0, 0, 0}, 0});
  ASSERT_TRUE(set_list_levels(
      w, {number_format(UpperAlpha, "", ")"), number_format(LowerRoman, "", ")")}, true));
  EXPECT_EQ(compose_body_text(w), "A) i) x");
}

// Random bodies with a format on every list: the labelled text has the lines of the plain
// text, and only lines that began with a marker change.
TEST(BodyText, RandomBodiesKeepTheirLines) {
  std::mt19937 rng(3);
  for (int round = 0; round < 150; ++round) {
    ComposeWindow w;
    w.body = to_body(testing::random_doc(rng, {5, 4, 20}));
    for (const auto& list : list_census(w)) {
      w.list_formats.push_back(
          {0,
           list.numbered,
           list.preview,
           {list.numbered ? model::ListFormat(number_format(UpperRoman, "<", ">"))
                          : bullet_format("~")}});
      w.list_formats.back().ordinal = w.list_formats.size() - 1;
    }
    w.list_count = w.list_formats.size();
    const std::string plain = model::doc_plain_text(to_model(w.body));
    const std::string labelled = compose_body_text(w);
    std::istringstream a(plain + "\n"), b(labelled + "\n");
    std::string x, y;
    while (std::getline(a, x)) {
      ASSERT_TRUE(std::getline(b, y)) << round;
      if (x != y) {
        const std::string rest = x.substr(std::min(x.find_first_not_of(' '), x.size()));
        ASSERT_TRUE(rest.starts_with("\xE2\x80\xA2") || (!rest.empty() && std::isdigit(rest[0])))
            << round << ": " << x << " -> " << y;
      }
    }
    ASSERT_FALSE(std::getline(b, y)) << round;
  }
}

}  // namespace
}  // namespace qm::compose
