#pragma once

// The compiled-in fonts and everything the rest of the system measures with them. Sizes are
// in the caller's unit (CSS pixels everywhere in the system). No operation fails: bad
// numbers, unknown faces and unreadable fonts all have defined answers.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm::render {

// One row of the face table. A face is named everywhere by its index in the table.
struct FontFace {
  std::string family;
  uint16_t weight = 400;  // CSS weight, 100 to 900
  bool italic = false;
  std::span<const unsigned char> data;  // one font file, collection index 0
  // A face that only draws characters no other face has: family resolution never picks it,
  // and fallback reaches it after every ordinary face.
  bool fallback_only = false;
};

struct FaceRecordSlots;
struct FontOutlines;

// The parsed record of one face, lengths in font design units.
struct FaceMetrics {
  float units_per_em = 1000;
  float ascent = 800;   // >= 0
  float descent = 200;  // >= 0, measured downwards
  float line_gap = 0;
  float underline_position = 100;  // top of the underline below the baseline, >= 0
  float underline_thickness = 50;
  std::vector<float> advances;             // per glyph id
  uint32_t latin1_glyphs[256] = {};        // glyphs of U+0000..U+00FF
  std::vector<uint64_t> char_map;          // (code point << 32 | glyph), ascending
  std::shared_ptr<FontOutlines> outlines;  // none when the file was rejected
  const unsigned char* source = nullptr;   // the data this record was parsed from
  size_t source_size = 0;
};

// The face table with one lazily parsed record per face. Copies share the records. Safe to
// use from several threads at once: a record is parsed once, on first use.
struct FontCatalog {
  std::vector<FontFace> faces;
  std::shared_ptr<FaceRecordSlots> records;
};

// Vertical metrics scaled to a size.
struct FontMetrics {
  float ascent = 0;
  float descent = 0;
  float line_gap = 0;
  float underline_position = 0;
  float underline_thickness = 0;
};

enum class PathKind : uint8_t { MoveTo, LineTo, QuadTo, CubicTo, Close };

// One element of a glyph outline, relative to the glyph origin on the baseline, y downwards.
// MoveTo and LineTo use (x, y); QuadTo (x1, y1, x, y); CubicTo all six.
struct PathElement {
  PathKind kind = PathKind::MoveTo;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;

  friend bool operator==(const PathElement&, const PathElement&) = default;
};

// The catalogue of the compiled-in faces: Inter 400, 500, 600; Liberation Sans 400, 700,
// italic 400 and 700; Liberation Serif 400, 700, italic 400; Liberation Mono 400, 700;
// Carlito 400, 700, italic 400 (indexes 0 to 14); then the fallback faces for other
// scripts. No record is parsed yet.
FontCatalog load_font_catalog();

// A catalogue over any face table (at most 65535 rows are kept).
FontCatalog make_font_catalog(std::vector<FontFace> faces);

// The number of catalogue faces before the fallback faces in `load_font_catalog`.
inline constexpr uint16_t kCatalogFaceCount = 15;

// Characters that take no advance and get no glyph anywhere: C0 and C1 controls, soft
// hyphen, joiners, bidirectional controls, variation selectors, tags and the like.
bool is_zero_width(char32_t ch);

// Sum of `char_advance` over the characters of the text (bad bytes count as U+FFFD).
float text_width(const FontCatalog& catalog, uint16_t face, std::string_view text, float size);

// Advance of one character, taken from a fallback face when the face lacks it.
float char_advance(const FontCatalog& catalog, uint16_t face, char32_t ch, float size);

// Advance of a glyph id of the face; half the size for a face not in the catalogue.
float glyph_advance(const FontCatalog& catalog, uint16_t face, uint32_t glyph, float size);

// The glyph id of a character in the face, 0 when it has none.
uint32_t glyph_for_char(const FontCatalog& catalog, uint16_t face, char32_t ch);
bool has_glyph(const FontCatalog& catalog, uint16_t face, char32_t ch);

// The face that should draw the character: the face itself when it has it, else the
// ordinary face nearest in style that has it, else a fallback face, else the face itself.
uint16_t fallback_face(const FontCatalog& catalog, uint16_t face, char32_t ch);

FontMetrics face_metrics(const FontCatalog& catalog, uint16_t face, float size);

// The face's parsed record; null when the index is not in the catalogue.
std::shared_ptr<const FaceMetrics> face_record(const FontCatalog& catalog, uint16_t face);

// The unhinted outline of a glyph scaled so that one em is `size`; empty when there is
// nothing to draw.
std::vector<PathElement> glyph_outline(const FontCatalog& catalog, uint16_t face, uint32_t glyph,
                                       float size);

// A size that is not a positive finite number counts as 0; above 100000 counts as 100000.
float clamp_font_size(float size);

}  // namespace qm::render
