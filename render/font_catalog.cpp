#include "render/font_catalog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "base/utf8.h"
#include "render/font_files.h"

namespace qm::render {

// An open FreeType face kept for drawing outlines. FreeType faces are not safe for use by
// several threads at once, so every use holds the mutex.
struct FontOutlines {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::mutex mutex;

  ~FontOutlines() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

struct FaceRecordSlots {
  struct Slot {
    std::once_flag once;
    std::shared_ptr<const FaceMetrics> record;
  };
  explicit FaceRecordSlots(size_t count) : slots(count) {}
  std::vector<Slot> slots;
};

namespace {

constexpr float kMaxSize = 100000;
constexpr size_t kMaxPathElements = 200000;

float finite_or_zero(float v) {
  return std::isfinite(v) ? v : 0;
}

std::shared_ptr<const FaceMetrics> parse_face(std::span<const unsigned char> data) {
  auto record = std::make_shared<FaceMetrics>();
  record->source = data.data();
  record->source_size = data.size();
  auto outlines = std::make_shared<FontOutlines>();
  if (data.empty() || FT_Init_FreeType(&outlines->library) != 0 ||
      FT_New_Memory_Face(outlines->library, data.data(), static_cast<FT_Long>(data.size()), 0,
                         &outlines->face) != 0) {
    return record;  // the fixed fallback record
  }
  FT_Face face = outlines->face;
  const float u =
      face->units_per_EM >= 16 && face->units_per_EM <= 16384 ? face->units_per_EM : 1000.0f;
  record->units_per_em = u;

  float ascent = std::clamp(finite_or_zero(face->ascender), -4 * u, 4 * u);
  float descent = std::clamp(finite_or_zero(-static_cast<float>(face->descender)), -4 * u, 4 * u);
  if (ascent <= 0 && descent <= 0) {
    ascent = 0.8f * u;
    descent = 0.2f * u;
  }
  record->ascent = std::max(ascent, 0.0f);
  record->descent = std::max(descent, 0.0f);
  const float gap = static_cast<float>(face->height) - face->ascender + face->descender;
  record->line_gap = std::clamp(finite_or_zero(gap), 0.0f, 2 * u);

  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  const float thickness = post != nullptr ? post->underlineThickness : 0.0f;
  if (post != nullptr && thickness > 0) {
    record->underline_position =
        std::min(u, std::max(0.0f, -static_cast<float>(post->underlinePosition)));
    record->underline_thickness = std::min(thickness, 0.25f * u);
  } else {
    record->underline_position = u / 10;
    record->underline_thickness = u / 14;
  }

  const auto glyph_count = static_cast<FT_UInt>(std::max<FT_Long>(face->num_glyphs, 0));
  std::vector<FT_Fixed> raw(glyph_count);
  if (glyph_count > 0 && FT_Get_Advances(face, 0, glyph_count, FT_LOAD_NO_SCALE, raw.data()) != 0) {
    std::fill(raw.begin(), raw.end(), 0);
  }
  record->advances.reserve(glyph_count);
  for (FT_Fixed advance : raw) {
    record->advances.push_back(
        std::clamp(finite_or_zero(static_cast<float>(advance)), 0.0f, 64 * u));
  }

  if (face->charmap != nullptr && face->charmap->encoding == FT_ENCODING_UNICODE) {
    for (char32_t c = 0; c < 256; ++c) record->latin1_glyphs[c] = FT_Get_Char_Index(face, c);
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0;
         c = FT_Get_Next_Char(face, c, &glyph)) {
      record->char_map.push_back(static_cast<uint64_t>(c) << 32 | glyph);
    }
  }
  record->outlines = std::move(outlines);
  return record;
}

// The face's record without touching reference counts on the shared path; a record that
// does not belong to the face's data is parsed into `temporary`.
const FaceMetrics* record_of(const FontCatalog& catalog, uint16_t face,
                             std::shared_ptr<const FaceMetrics>& temporary) {
  if (face >= catalog.faces.size()) return nullptr;
  const auto data = catalog.faces[face].data;
  if (catalog.records && face < catalog.records->slots.size()) {
    auto& slot = catalog.records->slots[face];
    std::call_once(slot.once, [&] { slot.record = parse_face(data); });
    if (slot.record->source == data.data() && slot.record->source_size == data.size()) {
      return slot.record.get();
    }
  }
  temporary = parse_face(data);
  return temporary.get();
}

uint32_t glyph_in(const FaceMetrics& record, char32_t ch) {
  if (ch < 256) return record.latin1_glyphs[ch];
  const uint64_t key = static_cast<uint64_t>(ch) << 32;
  auto it = std::lower_bound(record.char_map.begin(), record.char_map.end(), key);
  if (it == record.char_map.end() || (*it >> 32) != ch) return 0;
  return static_cast<uint32_t>(*it);
}

float design_advance(const FaceMetrics& record, uint32_t glyph) {
  if (glyph < record.advances.size()) return record.advances[glyph];
  if (!record.advances.empty()) return record.advances[0];
  return 0.5f * record.units_per_em;
}

float scaled_advance(const FaceMetrics& record, uint32_t glyph, float size) {
  return size / record.units_per_em * design_advance(record, glyph);
}

// `char_advance` after the size rule, with the face's record already looked up.
float advance_in(const FontCatalog& catalog, uint16_t face, const FaceMetrics* record, char32_t ch,
                 float size) {
  if (is_zero_width(ch)) return 0;
  if (record == nullptr) return 0.5f * size;
  if (uint32_t glyph = glyph_in(*record, ch); glyph != 0) {
    return scaled_advance(*record, glyph, size);
  }
  const uint16_t other = fallback_face(catalog, face, ch);
  if (other != face) {
    std::shared_ptr<const FaceMetrics> temporary;
    if (const FaceMetrics* fallback = record_of(catalog, other, temporary)) {
      return scaled_advance(*fallback, glyph_in(*fallback, ch), size);
    }
  }
  if (!record->advances.empty()) return scaled_advance(*record, 0, size);
  return 0.5f * size;
}

}  // namespace

float clamp_font_size(float size) {
  if (!std::isfinite(size) || size <= 0) return 0;
  return std::min(size, kMaxSize);
}

bool is_zero_width(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) return true;
  if (ch < 0xAD) return false;
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kRanges[] = {
      {0x00AD, 0x00AD}, {0x034F, 0x034F},   {0x061C, 0x061C},   {0x180B, 0x180F},  {0x200B, 0x200F},
      {0x2028, 0x202E}, {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFE00, 0xFE0F},  {0xFEFF, 0xFEFF},
      {0xFFF9, 0xFFFB}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF}};
  for (const Range& r : kRanges) {
    if (ch < r.first) return false;
    if (ch <= r.last) return true;
  }
  return false;
}

FontCatalog make_font_catalog(std::vector<FontFace> faces) {
  if (faces.size() > std::numeric_limits<uint16_t>::max()) {
    faces.resize(std::numeric_limits<uint16_t>::max());
  }
  FontCatalog catalog;
  catalog.records = std::make_shared<FaceRecordSlots>(faces.size());
  catalog.faces = std::move(faces);
  return catalog;
}

FontCatalog load_font_catalog() {
  struct Row {
    const char* family;
    uint16_t weight;
    bool italic;
    bool fallback_only;
  };
  static constexpr Row kRows[] = {{"Inter", 400, false, false},
                                  {"Inter", 500, false, false},
                                  {"Inter", 600, false, false},
                                  {"Liberation Sans", 400, false, false},
                                  {"Liberation Sans", 700, false, false},
                                  {"Liberation Sans", 400, true, false},
                                  {"Liberation Sans", 700, true, false},
                                  {"Liberation Serif", 400, false, false},
                                  {"Liberation Serif", 700, false, false},
                                  {"Liberation Serif", 400, true, false},
                                  {"Liberation Mono", 400, false, false},
                                  {"Liberation Mono", 700, false, false},
                                  {"Carlito", 400, false, false},
                                  {"Carlito", 700, false, false},
                                  {"Carlito", 400, true, false},
                                  {"DejaVu Sans", 400, false, true},
                                  {"Noto Sans Thai", 400, false, true},
                                  {"Noto Sans Devanagari", 400, false, true},
                                  {"Droid Sans Fallback", 400, false, true}};
  const auto files = embedded_font_files();
  std::vector<FontFace> faces;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    faces.push_back({kRows[i].family, kRows[i].weight, kRows[i].italic,
                     i < files.size() ? files[i] : std::span<const unsigned char>{},
                     kRows[i].fallback_only});
  }
  return make_font_catalog(std::move(faces));
}

uint32_t glyph_for_char(const FontCatalog& catalog, uint16_t face, char32_t ch) {
  std::shared_ptr<const FaceMetrics> temporary;
  const FaceMetrics* record = record_of(catalog, face, temporary);
  return record == nullptr ? 0 : glyph_in(*record, ch);
}

bool has_glyph(const FontCatalog& catalog, uint16_t face, char32_t ch) {
  return glyph_for_char(catalog, face, ch) != 0;
}

uint16_t fallback_face(const FontCatalog& catalog, uint16_t face, char32_t ch) {
  if (is_zero_width(ch)) return face;
  if (has_glyph(catalog, face, ch)) return face;
  const bool in_catalog = face < catalog.faces.size();
  const uint16_t weight = in_catalog ? catalog.faces[face].weight : 400;
  const bool italic = in_catalog && catalog.faces[face].italic;
  // Ordinary faces first; the fallback-only faces are the last resort.
  for (bool fallback_only : {false, true}) {
    std::optional<uint16_t> best;
    std::tuple<int, int, size_t> best_key;
    for (size_t i = 0; i < catalog.faces.size(); ++i) {
      const FontFace& candidate = catalog.faces[i];
      if (i == face || candidate.fallback_only != fallback_only) continue;
      if (!has_glyph(catalog, static_cast<uint16_t>(i), ch)) continue;
      std::tuple<int, int, size_t> key{candidate.italic != italic ? 1 : 0,
                                       std::abs(int{candidate.weight} - int{weight}), i};
      if (!best || key < best_key) {
        best = static_cast<uint16_t>(i);
        best_key = key;
      }
    }
    if (best) return *best;
  }
  return face;
}

float glyph_advance(const FontCatalog& catalog, uint16_t face, uint32_t glyph, float size) {
  const float s = clamp_font_size(size);
  std::shared_ptr<const FaceMetrics> temporary;
  const FaceMetrics* record = record_of(catalog, face, temporary);
  return record == nullptr ? 0.5f * s : scaled_advance(*record, glyph, s);
}

float char_advance(const FontCatalog& catalog, uint16_t face, char32_t ch, float size) {
  const float s = clamp_font_size(size);
  std::shared_ptr<const FaceMetrics> temporary;
  return advance_in(catalog, face, record_of(catalog, face, temporary), ch, s);
}

float text_width(const FontCatalog& catalog, uint16_t face, std::string_view text, float size) {
  const float s = clamp_font_size(size);
  std::shared_ptr<const FaceMetrics> temporary;
  const FaceMetrics* record = record_of(catalog, face, temporary);
  float width = 0;
  for (size_t pos = 0; pos < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[pos]);
    // Printable ASCII that the face has needs neither decoding nor fallback.
    if (record != nullptr && byte >= 0x20 && byte < 0x7F && record->latin1_glyphs[byte] != 0) {
      width += scaled_advance(*record, record->latin1_glyphs[byte], s);
      ++pos;
      continue;
    }
    width += advance_in(catalog, face, record, base::decode_utf8(text, pos), s);
  }
  return width;
}

FontMetrics face_metrics(const FontCatalog& catalog, uint16_t face, float size) {
  const float s = clamp_font_size(size);
  std::shared_ptr<const FaceMetrics> temporary;
  const FaceMetrics* record = record_of(catalog, face, temporary);
  if (record == nullptr) return {0.8f * s, 0.2f * s, 0, 0.1f * s, s / 14};
  const float k = s / record->units_per_em;
  return {record->ascent * k, record->descent * k, record->line_gap * k,
          record->underline_position * k, record->underline_thickness * k};
}

std::shared_ptr<const FaceMetrics> face_record(const FontCatalog& catalog, uint16_t face) {
  std::shared_ptr<const FaceMetrics> temporary;
  const FaceMetrics* record = record_of(catalog, face, temporary);
  if (record == nullptr) return nullptr;
  if (temporary) return temporary;
  return catalog.records->slots[face].record;
}

namespace {

struct OutlinePen {
  std::vector<PathElement> path;
  float scale = 1;
  bool open = false;
  bool overflowed = false;

  bool add(PathElement element) {
    if (path.size() >= kMaxPathElements) {
      overflowed = true;
      return false;
    }
    path.push_back(element);
    return true;
  }
  float x(const FT_Vector* v) const { return static_cast<float>(v->x) * scale; }
  float y(const FT_Vector* v) const { return -static_cast<float>(v->y) * scale; }
};

int pen_move(const FT_Vector* to, void* user) {
  auto& pen = *static_cast<OutlinePen*>(user);
  if (pen.open && !pen.add({PathKind::Close})) return 1;
  pen.open = true;
  return pen.add({PathKind::MoveTo, 0, 0, 0, 0, pen.x(to), pen.y(to)}) ? 0 : 1;
}

int pen_line(const FT_Vector* to, void* user) {
  auto& pen = *static_cast<OutlinePen*>(user);
  return pen.add({PathKind::LineTo, 0, 0, 0, 0, pen.x(to), pen.y(to)}) ? 0 : 1;
}

int pen_quad(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto& pen = *static_cast<OutlinePen*>(user);
  return pen.add({PathKind::QuadTo, pen.x(control), pen.y(control), 0, 0, pen.x(to), pen.y(to)})
             ? 0
             : 1;
}

int pen_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto& pen = *static_cast<OutlinePen*>(user);
  return pen.add(
             {PathKind::CubicTo, pen.x(c1), pen.y(c1), pen.x(c2), pen.y(c2), pen.x(to), pen.y(to)})
             ? 0
             : 1;
}

}  // namespace

std::vector<PathElement> glyph_outline(const FontCatalog& catalog, uint16_t face, uint32_t glyph,
                                       float size) {
  if (!std::isfinite(size) || size <= 0) return {};
  const float s = std::min(size, kMaxSize);
  std::shared_ptr<const FaceMetrics> temporary;
  const FaceMetrics* record = record_of(catalog, face, temporary);
  if (record == nullptr || !record->outlines || glyph >= record->advances.size()) return {};
  FontOutlines& outlines = *record->outlines;
  std::lock_guard lock(outlines.mutex);
  if (FT_Load_Glyph(outlines.face, glyph,
                    FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      outlines.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    return {};
  }
  OutlinePen pen;
  pen.scale = s / record->units_per_em;
  static const FT_Outline_Funcs kFuncs = {pen_move, pen_line, pen_quad, pen_cubic, 0, 0};
  if (FT_Outline_Decompose(&outlines.face->glyph->outline, &kFuncs, &pen) != 0 || pen.overflowed) {
    return {};
  }
  if (pen.open && !pen.add({PathKind::Close})) return {};
  return std::move(pen.path);
}

}  // namespace qm::render
