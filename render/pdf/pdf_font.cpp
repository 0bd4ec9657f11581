#include "render/pdf/pdf_font.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-subset.h>
#include <hb.h>

#include "base/fnv.h"

namespace qm::render::pdf {
namespace {

// PDF names allow only regular characters; font names are ASCII in practice.
std::string name_token(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c > 0x20 && c < 0x7F && std::strchr("()<>[]{}/%#", c) == nullptr) out.push_back(c);
  }
  return out.empty() ? "Font" : out;
}

// The subset's bytes; the whole file when the subsetter refuses.
std::string subset_program(std::span<const unsigned char> data, unsigned index,
                           const std::vector<uint32_t>& glyphs) {
  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(data.data()), static_cast<unsigned>(data.size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, index);
  hb_blob_destroy(blob);
  std::string out;
  if (hb_subset_input_t* input = hb_subset_input_create_or_fail()) {
    hb_set_t* glyph_set = hb_subset_input_glyph_set(input);
    hb_set_add(glyph_set, 0);
    for (uint32_t g : glyphs) hb_set_add(glyph_set, g);
    // Glyph ids stay as they are: content streams name glyphs before the subset exists.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "kern", "morx", "BASE", "JSTF", "MATH", "DSIG",
                            "vhea", "vmtx", "VORG"}) {
      hb_set_add(drop, hb_tag_from_string(tag, 4));
    }
    if (hb_face_t* subset = hb_subset_or_fail(face, input)) {
      hb_blob_t* bytes = hb_face_reference_blob(subset);
      unsigned length = 0;
      const char* p = hb_blob_get_data(bytes, &length);
      out.assign(p, length);
      hb_blob_destroy(bytes);
      hb_face_destroy(subset);
    }
    hb_subset_input_destroy(input);
  }
  hb_face_destroy(face);
  if (out.empty()) out.assign(reinterpret_cast<const char*>(data.data()), data.size());
  return out;
}

void append_to_unicode(std::string& cmap, const std::map<uint32_t, std::string>& texts) {
  cmap +=
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  auto it = texts.begin();
  while (it != texts.end()) {
    std::string block;
    size_t count = 0;
    for (; it != texts.end() && count < 100; ++it, ++count) {
      fmt::format_to(std::back_inserter(block), "<{:04X}> <{}>\n", it->first,
                     utf16be_hex(it->second));
    }
    fmt::format_to(std::back_inserter(cmap), "{} beginbfchar\n{}endbfchar\n", count, block);
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace

std::optional<PdfFont> PdfFont::open(std::span<const unsigned char> data, unsigned index) {
  if (data.empty()) return std::nullopt;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return std::nullopt;
  FT_Face face = nullptr;
  std::optional<PdfFont> font;
  if (FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()),
                         static_cast<FT_Long>(index), &face) == 0) {
    const char* format = FT_Get_Font_Format(face);
    const bool truetype = format != nullptr && std::strcmp(format, "TrueType") == 0;
    const bool cff = format != nullptr && std::strcmp(format, "CFF") == 0 && FT_IS_SFNT(face);
    if ((truetype || cff) && face->num_glyphs > 0 && face->num_glyphs <= 65535 &&
        face->units_per_EM > 0) {
      font.emplace();
      font->data_ = data;
      font->index_ = index;
      font->cff_ = cff;
      const char* ps = FT_Get_Postscript_Name(face);
      font->postscript_name_ = name_token(ps != nullptr ? ps : "");
      font->units_per_em_ = face->units_per_EM;
      const float k = 1000.0f / face->units_per_EM;
      font->bbox_[0] = face->bbox.xMin * k;
      font->bbox_[1] = face->bbox.yMin * k;
      font->bbox_[2] = face->bbox.xMax * k;
      font->bbox_[3] = face->bbox.yMax * k;
      font->ascent_ = face->ascender * k;
      font->descent_ = face->descender * k;
      if (const auto* post =
              static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
        font->italic_angle_ = static_cast<float>(post->italicAngle) / 65536.0f;
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return font;
}

PdfFont::Use PdfFont::use(uint32_t glyph, float advance, std::string_view text) {
  auto [it, added] = glyphs_.try_emplace(glyph);
  if (added) {
    it->second.width = std::round(advance * 1000) / 1000;
    it->second.text = text;
  }
  return {it->second.width, it->second.text == text};
}

uint32_t PdfFont::write(PdfObjects& objects) const {
  std::vector<uint32_t> ids;
  std::map<uint32_t, std::string> texts;
  for (const auto& [glyph, use] : glyphs_) {
    ids.push_back(glyph);
    texts.emplace(glyph, use.text);
  }
  // A subset is named by six capital letters from its glyph set, a plus and the font's name.
  uint64_t hash = base::fnv1a64(postscript_name_);
  for (uint32_t g : ids)
    hash = base::fnv1a64(std::string_view(reinterpret_cast<char*>(&g), 4), hash);
  std::string name;
  for (int i = 0; i < 6; ++i, hash /= 26) name.push_back(static_cast<char>('A' + hash % 26));
  name += "+" + postscript_name_;

  const std::string program = subset_program(data_, index_, ids);
  const uint32_t file = objects.reserve();
  objects.write_stream(
      file, cff_ ? std::string(" /Subtype /OpenType") : fmt::format(" /Length1 {}", program.size()),
      program);

  std::string descriptor =
      fmt::format("<</Type /FontDescriptor /FontName /{} /Flags 4 /FontBBox [", name);
  append_numbers(descriptor, {bbox_[0], bbox_[1], bbox_[2], bbox_[3]});
  fmt::format_to(std::back_inserter(descriptor),
                 "] /ItalicAngle {} /Ascent {} /Descent {} /CapHeight {} /StemV 80 /{} {} 0 R>>",
                 number_text(italic_angle_), number_text(ascent_), number_text(descent_),
                 number_text(ascent_), cff_ ? "FontFile3" : "FontFile2", file);
  const uint32_t descriptor_object = objects.reserve();
  objects.write(descriptor_object, descriptor);

  // Widths of runs of consecutive glyph ids: "first [w1 w2 …]".
  std::string widths = "[";
  for (auto it = glyphs_.begin(); it != glyphs_.end();) {
    fmt::format_to(std::back_inserter(widths), "{} [", it->first);
    uint32_t next = it->first;
    for (bool first = true; it != glyphs_.end() && it->first == next; ++it, ++next, first = false) {
      if (!first) widths += ' ';
      append_number(widths, it->second.width);
    }
    widths += "] ";
  }
  widths += "]";
  const uint32_t cid_font = objects.reserve();
  objects.write(cid_font,
                fmt::format("<</Type /Font /Subtype /{} /BaseFont /{} /CIDSystemInfo <</Registry "
                            "(Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor {} 0 R "
                            "/W {}{}>>",
                            cff_ ? "CIDFontType0" : "CIDFontType2", name, descriptor_object, widths,
                            cff_ ? "" : " /CIDToGIDMap /Identity"));

  std::string cmap;
  append_to_unicode(cmap, texts);
  const uint32_t to_unicode = objects.reserve();
  objects.write_stream(to_unicode, "", cmap);

  const uint32_t type0 = objects.reserve();
  objects.write(type0, fmt::format("<</Type /Font /Subtype /Type0 /BaseFont /{} /Encoding "
                                   "/Identity-H /DescendantFonts [{} 0 R] /ToUnicode {} 0 R>>",
                                   name, cid_font, to_unicode));
  return type0;
}

}  // namespace qm::render::pdf
