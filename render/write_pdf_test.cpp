#include "render/write_pdf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "render/font_families.h"
#include "render/testing/pdf_tools.h"

namespace qm::render {
namespace {

using testing::inspect_pdf;
using testing::ScratchDir;

constexpr PrintColor kBlack = print_color(0, 0, 0);

bool have_pdf_tools() {
  bool all = true;
  for (const char* tool : {"qpdf", "pdftotext", "pdffonts", "pdfinfo", "pdftoppm"}) {
    all = testing::have_tool(tool) && all;
  }
  return all;
}

TextItem text_item(std::string text, float x, float y, uint16_t face = 0, float size = 16) {
  TextItem t;
  t.text = std::move(text);
  t.x = x;
  t.y = y;
  t.size = size;
  t.color = kBlack;
  t.face = face;
  return t;
}

std::string write(const std::vector<PrintPage>& pages, const DocumentInfo& info = {}) {
  static const FontCatalog catalog = load_font_catalog();
  auto bytes = write_pdf(pages, catalog, info);
  EXPECT_TRUE(bytes.has_value()) << bytes.error();
  return bytes ? *bytes : std::string();
}

// Page sizes from pdfinfo, "612 x 792" for each page.
std::vector<std::string> page_sizes(const std::string& info) {
  std::vector<std::string> sizes;
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    const size_t label = line.find(" size:");
    const size_t unit = line.find(" pts");
    if (line.rfind("Page ", 0) != 0 || label == std::string::npos || unit == std::string::npos) {
      continue;
    }
    const size_t value = line.find_first_not_of(' ', label + 6);
    sizes.push_back(line.substr(value, unit - value));
  }
  return sizes;
}

// A field of pdfinfo's report ("Title", "Pages", …), or nothing.
std::optional<std::string> info_field(const std::string& info, const std::string& key) {
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + ":", 0) != 0) continue;
    const size_t value = line.find_first_not_of(' ', key.size() + 1);
    return value == std::string::npos ? std::string() : line.substr(value);
  }
  return std::nullopt;
}

size_t count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t pos = haystack.find(needle); pos != std::string::npos;
       pos = haystack.find(needle, pos + 1)) {
    ++n;
  }
  return n;
}

TEST(WritePdfTest, PageSizesAreCssPixelsInPoints) {
  if (!have_pdf_tools()) GTEST_SKIP();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<PrintPage> pages;
  for (auto [w, h] : std::vector<std::pair<float, float>>{
           {816, 1056}, {1000, 500}, {0, 1056}, {816, -1}, {nan, 1056}, {2e6f, 1056}}) {
    PrintPage page;
    page.width = w;
    page.height = h;
    pages.push_back(page);
  }
  ScratchDir dir;
  const auto report = inspect_pdf(dir, write(pages));
  EXPECT_EQ(report.check.status, 0) << report.check.output;
  EXPECT_EQ(page_sizes(report.info),
            (std::vector<std::string>{"612 x 792", "750 x 375", "612 x 792", "612 x 792",
                                      "612 x 792", "612 x 792"}));
}

TEST(WritePdfTest, WritesAtMostTwoThousandPages) {
  if (!have_pdf_tools()) GTEST_SKIP();
  std::vector<PrintPage> pages(2001);
  pages.back().items.push_back(text_item("last", 10, 40));
  ScratchDir dir;
  const auto report = inspect_pdf(dir, write(pages));
  EXPECT_EQ(report.check.status, 0) << report.check.output;
  EXPECT_EQ(info_field(report.info, "Pages"), "2000");
  EXPECT_EQ(report.text.find("last"), std::string::npos);
}

TEST(WritePdfTest, DocumentInformation) {
  if (!have_pdf_tools()) GTEST_SKIP();
  ScratchDir dir;
  struct Case {
    DocumentInfo info;
    std::optional<std::string> title, author;
  };
  const Case cases[] = {
      {{"Quarterly (draft)", "Ann \\ Lee"}, "Quarterly (draft)", "Ann \\ Lee"},
      {{"   ", "\t"}, std::nullopt, std::nullopt},
      {{"Gr\xc3\xbc\xc3\x9f"
        "e \xe6\x97\xa5\xe6\x9c\xac",
        ""},
       "Gr\xc3\xbc\xc3\x9f"
       "e \xe6\x97\xa5\xe6\x9c\xac",
       std::nullopt},
      {{std::string(1500, 'x'), ""}, std::string(1000, 'x'), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto report = inspect_pdf(dir, write({PrintPage{}}, c.info));
    EXPECT_EQ(report.check.status, 0) << report.check.output;
    EXPECT_EQ(info_field(report.info, "Title"), c.title) << report.info;
    EXPECT_EQ(info_field(report.info, "Author"), c.author) << report.info;
    EXPECT_EQ(info_field(report.info, "Creator"), "Quillmere");
  }
}

TEST(WritePdfTest, TextComesBackInOrderWithEmbeddedSubsets) {
  if (!have_pdf_tools()) GTEST_SKIP();
  const FontCatalog catalog = load_font_catalog();
  PrintPage page;
  const char* lines[] = {
      "Hello, world: Inter regular.",
      "Liberation Sans, Serif and Mono; Carlito.",
      "Stra\xc3\x9f"
      "e \xe2\x80\x94 \xce\xb1\xce\xb2\xce\xb3 \xd0\xb6 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 "
      "\xe0\xb8\xa0\xe0\xb8\xb2\xe0\xb8\xa9\xe0\xb8\xb2\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2",
      "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 "
      "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
  };
  const uint16_t faces[] = {0, 3, 7, 10, 12};
  float y = 40;
  for (size_t i = 0; i < std::size(lines); ++i) {
    page.items.push_back(text_item(lines[i], 20, y, faces[i]));
    y += 30;
  }
  page.items.push_back(text_item("Serif", 20, y, resolve_font(catalog, "serif", 700, true)));
  ScratchDir dir;
  const auto report = inspect_pdf(dir, write({page}));
  EXPECT_EQ(report.check.status, 0) << report.check.output;
  EXPECT_NE(report.text.find("Hello, world: Inter regular.\nLiberation Sans, Serif and Mono; "
                             "Carlito.\nStra\xc3\x9f"
                             "e"),
            std::string::npos)
      << report.text;
  // Scripts the catalogue families lack come from the fallback faces, not empty boxes.
  for (const char* word :
       {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4",
        "\xe0\xb8\xa0\xe0\xb8\xb2\xe0\xb8\xa9\xe0\xb8\xb2"}) {
    EXPECT_NE(report.text.find(word), std::string::npos) << word << "\n" << report.text;
  }
  for (const char* font : {"Inter-Regular", "LiberationSans ", "LiberationSerif ",
                           "LiberationMono ", "Carlito ", "DroidSansFallback", "NotoSansThai",
                           "NotoSansDevanagari", "DejaVuSans", "LiberationSerif-Italic"}) {
    EXPECT_NE(report.fonts.find(font), std::string::npos) << font << "\n" << report.fonts;
  }
  // Every font line of pdffonts reads "… emb yes, sub yes, uni yes".
  size_t lines_checked = 0;
  std::istringstream fonts(report.fonts);
  std::string line;
  while (std::getline(fonts, line)) {
    if (line.find('+') == std::string::npos) continue;
    ++lines_checked;
    EXPECT_NE(line.find("yes yes yes"), std::string::npos) << line;
  }
  EXPECT_GE(lines_checked, 10u) << report.fonts;
}

TEST(WritePdfTest, IgnorableCharactersStayInTheCopiedText) {
  if (!have_pdf_tools()) GTEST_SKIP();
  PrintPage page;
  page.items.push_back(
      text_item("co\xc2\xad"
                "operate",
                20, 40));                                      // soft hyphen
  auto ignorable = text_item("\xe2\x80\x8d\xc2\xad", 20, 80);  // nothing to draw
  ignorable.underline = true;
  page.items.push_back(ignorable);
  page.items.push_back(
      text_item("a\xe2\x80\x8d"
                "b",
                20, 120));  // zero-width joiner
  ScratchDir dir;
  const auto report = inspect_pdf(dir, write({page}));
  EXPECT_EQ(report.check.status, 0) << report.check.output;
  EXPECT_NE(report.text.find("co\xc2\xad"
                             "operate"),
            std::string::npos)
      << report.text;
  EXPECT_NE(report.text.find("a\xe2\x80\x8d"
                             "b"),
            std::string::npos)
      << report.text;
  // Two text items drew glyphs; the one of ignorable characters drew no glyph and no line.
  EXPECT_EQ(count(report.qdf, " Tf\n"), 2u);
  EXPECT_EQ(count(report.qdf, "re f\n"), 0u);
}

TEST(WritePdfTest, SkipsItemsWithUnusableNumbers) {
  if (!have_pdf_tools()) GTEST_SKIP();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  PrintPage page;
  page.items.push_back(text_item("zero size", 20, 40, 0, 0));
  page.items.push_back(text_item("nan x", nan, 40));
  auto invisible = text_item("invisible", 20, 40);
  invisible.color = print_color(0, 0, 0, 0);
  invisible.underline = true;
  page.items.push_back(invisible);
  page.items.push_back(FillRectItem{0, 0, 10, 0, kBlack});
  page.items.push_back(FillRectItem{0, 0, 10, 10, print_color(1, 2, 3, 0)});
  page.items.push_back(FillRectItem{0, 0, 2e6f, 10, kBlack});
  page.items.push_back(LineItem{0, 0, 10, 10, kBlack, 0});
  page.items.push_back(LineItem{0, 0, nan, 10, kBlack, 1});
  page.items.push_back(StrokeRectItem{0, 0, 10, 10, kBlack, -1});
  page.items.push_back(ImageItem{"", "label", 0, 0, 0, 10});
  auto huge = text_item("huge", 20, 40, 0, 5000);
  huge.strike = true;
  page.items.push_back(huge);
  ScratchDir dir;
  const auto report = inspect_pdf(dir, write({page}));
  EXPECT_EQ(report.check.status, 0) << report.check.output;
  EXPECT_EQ(report.text.find("zero"), std::string::npos);
  EXPECT_EQ(report.text.find("invisible"), std::string::npos);
  EXPECT_EQ(count(report.qdf, " Tf\n"), 1u);
  EXPECT_EQ(count(report.qdf, "4096 Tf\n"), 1u);
  EXPECT_EQ(count(report.qdf, "re f\n"), 1u);  // the strike line of "huge" only
  EXPECT_EQ(count(report.qdf, " l S\n"), 0u);
}

TEST(WritePdfTest, FramesAndPlaceholders) {
  if (!have_pdf_tools()) GTEST_SKIP();
  struct Case {
    PrintItem item;
    size_t rects;
    bool label;
  };
  const Case cases[] = {
      {StrokeRectItem{10, 10, 100, 50, kBlack, 2}, 4, false},
      {StrokeRectItem{10, 10, 100, 50, kBlack, 25}, 2, false},  // side bars of no height
      {ImageItem{"cid:x", "A picture of a cat", 10, 10, 120, 40}, 4, true},
      {ImageItem{"cid:x", "cat", 10, 10, 20, 40}, 4, false},
      {ImageItem{"cid:x", "cat", 10, 10, 120, 16}, 4, false},
      {ImageItem{"cid:x", "   ", 10, 10, 120, 40}, 4, false},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    PrintPage page;
    page.items.push_back(c.item);
    const auto report = inspect_pdf(dir, write({page}));
    EXPECT_EQ(report.check.status, 0) << report.check.output;
    EXPECT_EQ(count(report.qdf, "re f\n"), c.rects);
    EXPECT_EQ(count(report.qdf, " Tf\n"), c.label ? 1u : 0u);
  }
  // A long label is cut to what fits in the width minus 8 at size 11.
  PrintPage page;
  page.items.push_back(ImageItem{"", "A picture of a cat sitting on a mat", 0, 0, 60, 40});
  const auto report = inspect_pdf(dir, write({page}));
  const FontCatalog catalog = load_font_catalog();
  std::string shown = report.text.substr(0, report.text.find_first_of("\n\f"));
  const std::string label = "A picture of a cat sitting on a mat";
  size_t fits = 0;
  while (fits < label.size() && text_width(catalog, 0, label.substr(0, fits + 1), 11) <= 52) ++fits;
  EXPECT_GT(fits, 3u);
  EXPECT_EQ(shown, label.substr(0, label.find_last_not_of(' ', fits - 1) + 1));
}

}  // namespace
}  // namespace qm::render

namespace qm::render {
namespace {

// A page of every kind of item, rendered by poppler and compared with the picture kept in
// testdata (QM_UPDATE_GOLDEN=1 writes it anew after a deliberate change).
TEST(WritePdfTest, GoldenPageRendersAsBefore) {
  if (!have_pdf_tools()) GTEST_SKIP();
  const FontCatalog catalog = load_font_catalog();
  PrintPage page;
  page.width = 400;
  page.height = 300;
  page.items.push_back(FillRectItem{0, 0, 400, 40, print_color(230, 230, 230)});
  page.items.push_back(FillRectItem{300, 10, 80, 80, print_color(200, 0, 0, 128)});
  page.items.push_back(StrokeRectItem{20, 150, 160, 60, print_color(0, 0, 160), 3});
  page.items.push_back(LineItem{20, 230, 380, 260, print_color(0, 128, 0), 4});
  auto title =
      text_item("Inter SemiBold title", 12, 28, resolve_font(catalog, "Inter", 700, false), 20);
  page.items.push_back(title);
  auto serif =
      text_item("Serif underlined", 12, 70, resolve_font(catalog, "Georgia", 0, false), 18);
  serif.underline = true;
  page.items.push_back(serif);
  auto mono = text_item("mono struck", 12, 100, resolve_font(catalog, "Consolas", 0, false), 16);
  mono.strike = true;
  mono.color = print_color(90, 90, 90);
  page.items.push_back(mono);
  page.items.push_back(
      text_item("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e "
                "\xe0\xb8\xa0\xe0\xb8\xb2\xe0\xb8\xa9\xe0\xb8\xb2 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
                12, 135, 0, 18));
  page.items.push_back(ImageItem{"cid:logo", "Company logo", 220, 150, 150, 60});
  ScratchDir dir;
  const std::string pdf = write({page});
  ASSERT_EQ(inspect_pdf(dir, pdf).check.status, 0);
  const testing::GreyImage image = testing::render_page(dir, pdf, 1, 72);
  ASSERT_EQ(image.width, 300);
  ASSERT_EQ(image.height, 225);

  const std::filesystem::path golden =
      std::filesystem::path(QM_TESTDATA_DIR) / "render" / "golden_page.pgm";
  const char* update = std::getenv("QM_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    ASSERT_TRUE(testing::write_pgm(golden, image));
  }
  testing::GreyImage expected;
  ASSERT_TRUE(testing::read_pgm(golden, expected)) << golden;
  ASSERT_EQ(expected.width, image.width);
  ASSERT_EQ(expected.height, image.height);
  // Rasterisers differ slightly between versions: allow small differences, and a few pixels
  // of larger ones, but no moved or missing glyph.
  size_t far = 0;
  double total = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const int d = std::abs(int{image.pixels[i]} - int{expected.pixels[i]});
    total += d;
    if (d > 96) ++far;
  }
  EXPECT_LT(total / static_cast<double>(image.pixels.size()), 2.0);
  EXPECT_LT(far, image.pixels.size() / 200);
}

}  // namespace
}  // namespace qm::render
