// Laying out message text and printing it: a long message written as a PDF of N pages
// (goal for 200 pages: at most 1 s and 2 MB), and one message of N KB laid out for the
// screen (goal for 100 KB: at most 5 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/layout/doc_layout.h"
#include "render/write_pdf.h"

namespace {

using namespace qm;

// Message-like prose from a fixed word list, paragraphs of a few sentences.
std::vector<std::string> paragraphs(size_t bytes) {
  static const char* kWords[] = {"the",       "meeting",  "agenda",   "please",  "review",
                                 "attached",  "document", "before",   "Friday",  "and",
                                 "send",      "comments", "to",       "project", "team",
                                 "schedule",  "budget",   "update",   "thanks",  "regards",
                                 "quarterly", "results",  "customer", "support", "release"};
  std::vector<std::string> out;
  uint32_t seed = 12345;
  size_t total = 0;
  while (total < bytes) {
    std::string p;
    const size_t words = 40 + seed % 60;
    for (size_t w = 0; w < words; ++w) {
      seed = seed * 1103515245 + 12345;
      if (!p.empty()) p += ' ';
      p += kWords[(seed >> 16) % std::size(kWords)];
      if (w % 12 == 11) p += '.';
    }
    p += '.';
    total += p.size() + 1;
    out.push_back(std::move(p));
  }
  return out;
}

model::Doc message(size_t bytes) {
  model::Doc doc;
  for (std::string& p : paragraphs(bytes)) {
    model::ParaStyle style;
    style.space_after_px = 8;
    doc.blocks.push_back(model::ParagraphBlock{style, {model::TextInline{std::move(p), {}}}});
  }
  return doc;
}

// Pages of a letter sheet with one-inch margins; lines are not cut.
std::vector<render::PrintPage> paginate(const render::DocLayout& layout) {
  const float top = 96, height = 1056 - 192;
  std::vector<render::PrintPage> pages;
  for (const render::PrintItem& item : layout.items) {
    const auto* text = std::get_if<render::TextItem>(&item);
    if (text == nullptr) continue;
    const size_t page = static_cast<size_t>(text->y / height);
    if (pages.size() <= page) pages.resize(page + 1);
    render::TextItem moved = *text;
    moved.x += 96;
    moved.y = moved.y - static_cast<float>(page) * height + top;
    pages[page].items.push_back(std::move(moved));
  }
  return pages;
}

void BM_MessagePdf(benchmark::State& state) {
  const render::FontCatalog fonts = render::load_font_catalog();
  const size_t pages_wanted = static_cast<size_t>(state.range(0));
  // About 3.4 KB of this text fills a page at 12 pt.
  const model::Doc doc = message(pages_wanted * 3400);
  render::LayoutOptions options;
  options.width = 816 - 192;
  size_t bytes = 0, pages = 0;
  for (auto _ : state) {
    const auto layout = render::layout_doc(doc, fonts, options);
    const auto sheets = paginate(layout);
    const auto pdf = render::write_pdf(sheets, fonts, {"Benchmark", "Quillmere"});
    bytes = pdf ? pdf->size() : 0;
    pages = sheets.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MessagePdf)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_LayoutMessage(benchmark::State& state) {
  const render::FontCatalog fonts = render::load_font_catalog();
  const model::Doc doc = message(static_cast<size_t>(state.range(0)) * 1024);
  render::LayoutOptions options;
  options.width = 700;
  render::layout_doc(doc, fonts, options);  // parse the face records once
  for (auto _ : state) {
    auto layout = render::layout_doc(doc, fonts, options);
    benchmark::DoNotOptimize(layout.height);
  }
}
BENCHMARK(BM_LayoutMessage)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
