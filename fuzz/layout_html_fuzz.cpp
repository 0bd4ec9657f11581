// Message bodies from the network laid out and printed: HTML becomes a document, which is
// laid out at a width taken from the input and written as PDF. Nothing may crash, every
// text box must name a text item, and the PDF writer must not fail.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "html/convert.h"
#include "render/layout/doc_layout.h"
#include "render/write_pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qm::render::FontCatalog catalog = qm::render::load_font_catalog();
  if (size > 65536) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  qm::render::LayoutOptions options;
  options.width = size > 0 ? static_cast<float>(data[0]) * 4 : 300;
  const auto layout = qm::render::layout_doc(qm::html::html_to_doc(input), catalog, options);
  for (const auto& box : layout.text_boxes) {
    if (box.item >= layout.items.size() ||
        !std::holds_alternative<qm::render::TextItem>(layout.items[box.item])) {
      std::abort();
    }
  }
  qm::render::PrintPage page;
  page.items = layout.items;
  const qm::render::PrintPage pages[] = {page};
  if (!qm::render::write_pdf(pages, catalog, {"fuzz", ""})) std::abort();
  return 0;
}
