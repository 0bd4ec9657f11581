// Hostile nesting from message bodies and stored documents: tables in tables and links in
// links, far deeper than anything the layout draws, go through HTML conversion, layout and
// the PDF writer without exhausting the stack, and what lies beyond the depth the layout
// draws takes no room.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

#include "html/convert.h"
#include "render/layout/doc_layout.h"
#include "render/layout/layout_internal.h"
#include "render/testing/pdf_tools.h"
#include "render/testing/shared_catalog.h"
#include "render/write_pdf.h"

namespace qm::render {
namespace {

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string texts(const DocLayout& layout) {
  std::string out;
  for (const PrintItem& item : layout.items) {
    if (const auto* t = std::get_if<TextItem>(&item)) out += t->text + " ";
  }
  return out;
}

DocLayout lay(const model::Doc& doc) {
  LayoutOptions options;
  options.width = 600;
  return layout_doc(doc, testing::shared_catalog(), options);
}

// The layout printed on one page, as a PDF read back by qpdf and pdftotext.
testing::PdfReport print(const testing::ScratchDir& dir, const DocLayout& layout) {
  PrintPage page;
  page.items = layout.items;
  const PrintPage pages[] = {page};
  auto pdf = write_pdf(pages, testing::shared_catalog(), {"Nested", ""});
  EXPECT_TRUE(pdf.has_value()) << (pdf ? "" : pdf.error());
  return testing::inspect_pdf(dir, pdf ? *pdf : std::string());
}

bool have_pdf_tools() {
  return testing::have_tool("qpdf") && testing::have_tool("pdftotext");
}

TEST(DeepNesting, HtmlNestedDeeplyIsLaidOutAndPrinted) {
  if (!have_pdf_tools()) GTEST_SKIP();
  struct Case {
    const char* name;
    std::string_view open, close;
    int depth;
    // Cells beside each level narrow the innermost cell to nothing, so its text has no room.
    std::string_view deepest_shown;
  };
  const Case cases[] = {
      {"tables", "<table border=1><tr><td>", "</td></tr></table>", 100, "innermost"},
      {"tables", "<table border=1><tr><td>", "</td></tr></table>", 5000, "innermost"},
      {"tables with a cell beside", "<table><tr><td>side</td><td>", "</td></tr></table>", 100,
       "side"},
      {"links", "<a href=\"https://example.org/\">", "</a>", 100, "innermost"},
      {"links", "<a href=\"https://example.org/\">", "</a>", 5000, "innermost"},
      {"links in spans", "<span><a href=\"https://example.org/\">", "</a></span>", 100,
       "innermost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.depth));
    const std::string html = "<p>outermost</p>" + repeated(c.open, c.depth) + "innermost" +
                             repeated(c.close, c.depth) + "<p>after</p>";
    const DocLayout layout = lay(html::html_to_doc(html));
    const std::string shown = texts(layout);
    EXPECT_NE(shown.find("outermost"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.deepest_shown), std::string::npos) << shown;
    EXPECT_NE(shown.find("after"), std::string::npos) << shown;
    testing::ScratchDir dir;
    const testing::PdfReport report = print(dir, layout);
    EXPECT_EQ(report.check.status, 0) << report.check.output;
    EXPECT_NE(report.text.find(c.deepest_shown), std::string::npos) << report.text;
  }
}

// A table of one cell holding `inner`, with a border so that its width shows.
model::Block table_around(model::Block inner) {
  model::TableCell cell;
  cell.blocks.push_back(std::move(inner));
  model::TableBlock table;
  table.border = true;
  table.rows.emplace_back().push_back(std::move(cell));
  return table;
}

model::Block paragraph(std::string text) {
  return model::ParagraphBlock{{}, {model::TextInline{std::move(text), {}}}};
}

// The widest bordered box the layout drew.
float widest_border(const DocLayout& layout) {
  float widest = 0;
  for (const PrintItem& item : layout.items) {
    if (const auto* r = std::get_if<StrokeRectItem>(&item)) widest = std::max(widest, r->w);
  }
  return widest;
}

TEST(DeepNesting, StoredTablesBeyondTheDrawnDepthTakeNoRoom) {
  if (!have_pdf_tools()) GTEST_SKIP();
  // Stored documents are not bounded by the HTML conversion: the layout bounds them itself.
  const std::string wide(300, 'W');
  for (const int depth : {static_cast<int>(layout::kMaxDepth) + 2, 100}) {
    SCOPED_TRACE(depth);
    model::Block nested = paragraph(wide);
    for (int level = 0; level < depth; ++level) nested = table_around(std::move(nested));
    model::Doc doc;
    doc.blocks.push_back(paragraph("outermost"));
    doc.blocks.push_back(std::move(nested));
    const DocLayout layout = lay(doc);
    const std::string shown = texts(layout);
    EXPECT_NE(shown.find("outermost"), std::string::npos);
    EXPECT_EQ(shown.find(wide), std::string::npos);
    // Only the padding of the empty cells is left: far narrower than the word not drawn.
    EXPECT_GT(widest_border(layout), 0);
    EXPECT_LT(widest_border(layout), 600);
    testing::ScratchDir dir;
    const testing::PdfReport report = print(dir, layout);
    EXPECT_EQ(report.check.status, 0) << report.check.output;
    EXPECT_NE(report.text.find("outermost"), std::string::npos) << report.text;
  }
}

TEST(DeepNesting, StoredLinksNestedDeeplyKeepTheirText) {
  if (!have_pdf_tools()) GTEST_SKIP();
  for (const int depth : {100, 1000}) {
    SCOPED_TRACE(depth);
    model::Inline nested = model::TextInline{"innermost", {}};
    for (int level = 0; level < depth; ++level) {
      model::LinkInline link{"https://example.org/" + std::to_string(level), {}};
      link.children.push_back(std::move(nested));
      nested = std::move(link);
    }
    model::Doc doc;
    doc.blocks.push_back(model::ParagraphBlock{{}, {model::TextInline{"outer ", {}}, nested}});
    const DocLayout layout = lay(doc);
    const std::string shown = texts(layout);
    EXPECT_NE(shown.find("innermost"), std::string::npos) << shown;
    ASSERT_FALSE(layout.links.empty());
    testing::ScratchDir dir;
    const testing::PdfReport report = print(dir, layout);
    EXPECT_EQ(report.check.status, 0) << report.check.output;
    EXPECT_NE(report.text.find("innermost"), std::string::npos) << report.text;
  }
}

}  // namespace
}  // namespace qm::render
