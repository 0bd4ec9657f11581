#pragma once

// A small PDF writer: pages of filled rectangles, stroked segments and glyph runs in
// embedded fonts. Fonts are embedded as subsets of the glyphs drawn (TrueType and CFF
// outlines), with a ToUnicode map so that text can be searched and copied. Coordinates are
// points from the page's top-left corner, y downwards, under the current transform.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm::render::pdf {

struct Rgb {
  float r = 0, g = 0, b = 0;  // 0 to 1
};

struct Glyph {
  uint32_t id = 0;
  uint32_t text_start = 0;  // byte range of the glyph's characters in the run's text
  uint32_t text_end = 0;
  float advance = 0;  // in em
};

class PdfWriter {
 public:
  PdfWriter();
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // Document information entries; empty optionals are left out.
  void set_info(std::optional<std::string> title, std::optional<std::string> author,
                std::string creator);

  // Sizes in points; both must be positive and finite.
  void begin_page(float width, float height);
  // Multiplies the current transform by [a b c d e f]; pop restores the one before.
  void push_transform(float a, float b, float c, float d, float e, float f);
  void pop_transform();
  void fill_rect(float x, float y, float w, float h, Rgb color, float opacity);
  void stroke_line(float x1, float y1, float x2, float y2, Rgb color, float width, float opacity);
  // A font object for a font file; nothing when the file cannot be read.
  std::optional<size_t> make_font(std::span<const unsigned char> data, unsigned index);
  // Glyphs drawn from the baseline point (x, y) rightwards, filled with the colour.
  void draw_glyphs(size_t font, float x, float y, float size, std::span<const Glyph> glyphs,
                   std::string_view text, Rgb color, float opacity);
  void end_page();

  // The document's bytes, or a description of what went wrong.
  std::expected<std::string, std::string> finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qm::render::pdf
