#pragma once

// The rich-text layout shared by the reading pane, the compose editor and printing: a
// document laid out for a width and a zoom into drawing items, lines with caret stops, link
// areas and text boxes. Pure: equal inputs give equal results and nothing is kept between
// calls. Units are pixels at the zoom (CSS pixels at zoom 1), y downwards. Never fails: bad
// numbers take defaults and fixed limits cut work short silently.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/color.h"
#include "model/doc.h"
#include "model/list_format.h"
#include "render/font_catalog.h"
#include "render/print_page.h"

namespace qm::render {

// The indices from the document's block list down to a block: one per block list entered;
// a list adds the item index, a table the row and the cell index.
using BlockPath = std::vector<uint64_t>;

// The list format that applies to the list block at `path` (as the compose window's list
// descriptions give it). A format that does not suit the list's kind is ignored.
struct ListFormatBinding {
  BlockPath path;
  model::ListFormat format;
};

struct LayoutOptions {
  model::TextStyle base;  // under the document's own base style
  float width = 0;
  float zoom = 1;
  model::Color text_color{0, 0, 0, 255};
  model::Color link_color{5, 99, 193, 255};
  std::vector<ListFormatBinding> list_formats;
};

struct CaretStop {
  uint64_t offset = 0;  // characters from the start of the paragraph's text
  float x = 0;

  friend bool operator==(const CaretStop&, const CaretStop&) = default;
};

struct LayoutLine {
  BlockPath path;                 // the paragraph, heading or preformatted block
  std::vector<CaretStop> carets;  // in increasing x
  float x = 0, y = 0, width = 0, height = 0;
  uint64_t start = 0, end = 0;  // character offsets of the line's first and past its last cluster
  float baseline = 0;
};

struct LinkArea {
  std::string href;
  float x = 0, y = 0, w = 0, h = 0;
};

// The glyph box of one Text item (of text or of a list marker).
struct TextBox {
  float x = 0, y = 0, w = 0, h = 0;
  uint64_t item = 0;  // index into DocLayout::items
};

struct DocLayout {
  std::vector<PrintItem> items;  // in painting order
  std::vector<LayoutLine> lines;
  std::vector<LinkArea> links;
  std::vector<TextBox> text_boxes;
  float width = 0;
  float height = 0;
};

struct DocPosition {
  BlockPath path;
  uint64_t offset = 0;

  friend bool operator==(const DocPosition&, const DocPosition&) = default;
};

DocLayout layout_doc(const model::Doc& doc, const FontCatalog& fonts, const LayoutOptions& options);

// The position under or nearest to a point: the nearest line (vertically, then
// horizontally, then the earliest), and its nearest caret stop (the left one on a tie).
// None when the point is not finite or there are no lines.
std::optional<DocPosition> layout_hit_test(const DocLayout& layout, float x, float y);

// Each field of the overlay where it sets one, else the base's; an empty or blank family
// and a size that is not positive count as unset.
model::TextStyle merge_text_style(const model::TextStyle& base, const model::TextStyle& overlay);

// A text style resolved for drawing.
struct RunStyle {
  float size = 0;  // pixels, already scaled for superscript and subscript
  model::Color color;
  float shift = 0;  // baseline shift, upwards
  float ascent = 0, descent = 0, line_gap = 0, underline_position = 0, underline_thickness = 0;
  float space_advance = 0;
  uint16_t face = 0;
  std::optional<model::Color> highlight;
  bool underline = false;
  bool strike = false;

  friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

RunStyle resolve_run_style(const FontCatalog& fonts, const model::TextStyle& style, float zoom,
                           model::Color text_color);

constexpr PrintColor to_print_color(model::Color c) {
  return print_color(c.r, c.g, c.b, c.a);
}

}  // namespace qm::render
