#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/font_catalog.h"
#include "render/print_page.h"

namespace qm::render {

namespace pdf {
class PdfWriter;
}

// The pages as a PDF document: text as glyph runs in the catalogue's faces, each face used
// embedded as a subset; nothing is rasterised. Only the first 2000 pages are written. Items
// with unusable numbers are skipped. Fails with "bad page size" when a page's size in points
// is not a positive finite number, or with the writer's own description (at most 500
// characters) when the document cannot be finished.
std::expected<std::string, std::string> write_pdf(std::span<const PrintPage> pages,
                                                  const FontCatalog& catalog,
                                                  const DocumentInfo& info);

// Face index to the writer's font object for this document (none: the face cannot be one).
using PdfFontMap = std::vector<std::optional<std::optional<size_t>>>;

// Draws one text item: glyphs in the item's face, characters it lacks in their fallback
// faces, zero-width characters kept with the glyph before them for copying, at most 16384
// glyphs; then the underline and strike line in the item's own face's metrics.
void draw_text_run(pdf::PdfWriter& page, const FontCatalog& catalog, PdfFontMap& fonts,
                   const TextItem& item);

// Fills a rectangle; nothing for a zero alpha, numbers beyond +-1000000 or not finite, or a
// width or height that is not positive.
void fill_rect(pdf::PdfWriter& page, float x, float y, float w, float h, PrintColor color);

}  // namespace qm::render
