#pragma once

// Print pages: fixed-size pages of simple drawing items in CSS pixels (96 per inch) from the
// page's top-left corner, y downwards. Layout code makes them; the PDF writer and the print
// preview paint them.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qm::render {

// Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31. Alpha 0 is not drawn.
using PrintColor = uint32_t;

constexpr PrintColor print_color(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}
constexpr uint8_t color_red(PrintColor c) {
  return c & 0xFF;
}
constexpr uint8_t color_green(PrintColor c) {
  return (c >> 8) & 0xFF;
}
constexpr uint8_t color_blue(PrintColor c) {
  return (c >> 16) & 0xFF;
}
constexpr uint8_t color_alpha(PrintColor c) {
  return c >> 24;
}

struct FillRectItem {
  float x = 0, y = 0, w = 0, h = 0;
  PrintColor color = 0;

  friend bool operator==(const FillRectItem&, const FillRectItem&) = default;
};

// The outline of a rectangle, drawn inside it.
struct StrokeRectItem {
  float x = 0, y = 0, w = 0, h = 0;
  PrintColor color = 0;
  float width = 1;

  friend bool operator==(const StrokeRectItem&, const StrokeRectItem&) = default;
};

struct LineItem {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  PrintColor color = 0;
  float width = 1;

  friend bool operator==(const LineItem&, const LineItem&) = default;
};

// One line of text, already broken; `y` is the baseline.
struct TextItem {
  std::string text;
  float x = 0, y = 0;
  float size = 0;  // CSS pixels
  PrintColor color = 0;
  uint16_t face = 0;  // a face index of the FontCatalog
  bool underline = false;
  bool strike = false;
  std::optional<std::string> link;  // the target of the link the text belongs to

  friend bool operator==(const TextItem&, const TextItem&) = default;
};

// A picture placed in a rectangle. `data` is the picture's source as its producer gives it;
// resolving it is the painter's job.
struct ImageItem {
  std::string data;
  std::string label;  // alternative text
  float x = 0, y = 0, w = 0, h = 0;

  friend bool operator==(const ImageItem&, const ImageItem&) = default;
};

struct PrintItem : std::variant<FillRectItem, StrokeRectItem, LineItem, TextItem, ImageItem> {
  using FillRect = FillRectItem;
  using StrokeRect = StrokeRectItem;
  using Line = LineItem;
  using Text = TextItem;
  using Image = ImageItem;
  using variant::variant;
};

// Items are painted in order, later over earlier.
struct PrintPage {
  std::vector<PrintItem> items;
  float width = 816;  // US Letter
  float height = 1056;
};

struct DocumentInfo {
  std::string title;
  std::string author;
};

}  // namespace qm::render
