#pragma once

// One font of a PDF document: the glyphs drawn with it and, when the document is finished,
// its objects: a Type0 font over a CID font whose program is a subset of the font file
// holding only those glyphs (glyph ids kept, so content streams can name them before the
// subset exists), with widths and a ToUnicode map.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "render/pdf/pdf_objects.h"

namespace qm::render::pdf {

class PdfFont {
 public:
  // Nothing when the font file cannot be read.
  static std::optional<PdfFont> open(std::span<const unsigned char> data, unsigned index);

  // Records a glyph drawn with `advance` (thousandths of an em) for `text`. Returns the width
  // the font's table gives the glyph (its first recorded advance), and whether `text` is the
  // text the ToUnicode map gives it (else the caller marks the actual text).
  struct Use {
    float width = 0;
    bool text_matches = true;
  };
  Use use(uint32_t glyph, float advance, std::string_view text);

  bool used() const { return !glyphs_.empty(); }

  // Writes the font's objects and returns the number of the Type0 font object.
  uint32_t write(PdfObjects& objects) const;

 private:
  struct GlyphUse {
    float width = 0;
    std::string text;
  };

  std::span<const unsigned char> data_;
  unsigned index_ = 0;
  bool cff_ = false;
  std::string postscript_name_;
  float units_per_em_ = 1000;
  float bbox_[4] = {};
  float ascent_ = 0, descent_ = 0, italic_angle_ = 0;
  std::map<uint32_t, GlyphUse> glyphs_;
};

}  // namespace qm::render::pdf
