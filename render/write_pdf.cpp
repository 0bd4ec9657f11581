#include "render/write_pdf.h"

#include <algorithm>
#include <cmath>

#include "base/unicode.h"
#include "base/utf8.h"
#include "render/font_families.h"
#include "render/pdf/pdf_writer.h"

namespace qm::render {
namespace {

constexpr size_t kMaxPages = 2000;
constexpr size_t kMaxGlyphs = 16384;
constexpr float kMaxCoordinate = 1000000;

bool usable(float v) {
  return std::isfinite(v) && std::abs(v) <= kMaxCoordinate;
}

pdf::Rgb rgb_of(PrintColor c) {
  return {color_red(c) / 255.0f, color_green(c) / 255.0f, color_blue(c) / 255.0f};
}

float opacity_of(PrintColor c) {
  return color_alpha(c) / 255.0f;
}

// The frame of a rectangle as four bars inside it.
void frame_rect(pdf::PdfWriter& page, float x, float y, float w, float h, float t,
                PrintColor color) {
  fill_rect(page, x, y, w, t, color);
  fill_rect(page, x, y + h - t, w, t, color);
  fill_rect(page, x, y + t, t, h - 2 * t, color);
  fill_rect(page, x + w - t, y + t, t, h - 2 * t, color);
}

void paint_stroke_rect(pdf::PdfWriter& page, const StrokeRectItem& r) {
  if (!usable(r.x) || !usable(r.y) || !usable(r.w) || !usable(r.h) || !usable(r.width)) return;
  if (!(r.width > 0 && r.w > 0 && r.h > 0)) return;
  frame_rect(page, r.x, r.y, r.w, r.h, std::min({r.width, r.w / 2, r.h / 2}), r.color);
}

void paint_line(pdf::PdfWriter& page, const LineItem& l) {
  if (color_alpha(l.color) == 0) return;
  if (!usable(l.x1) || !usable(l.y1) || !usable(l.x2) || !usable(l.y2)) return;
  if (!(std::isfinite(l.width) && l.width > 0 && l.width <= kMaxCoordinate)) return;
  page.stroke_line(l.x1, l.y1, l.x2, l.y2, rgb_of(l.color), l.width, opacity_of(l.color));
}

void paint_image(pdf::PdfWriter& page, const FontCatalog& catalog, PdfFontMap& fonts,
                 const ImageItem& image) {
  if (!usable(image.x) || !usable(image.y) || !usable(image.w) || !usable(image.h)) return;
  if (!(image.w > 0 && image.h > 0)) return;
  frame_rect(page, image.x, image.y, image.w, image.h, std::min({image.w / 2, 1.0f, image.h / 2}),
             print_color(198, 198, 198));
  if (base::trim_white_space(image.label).empty() || image.w <= 20 || image.h <= 16) return;
  TextItem label;
  label.face = resolve_font(catalog, "Inter", 400, false);
  label.size = 11;
  label.x = image.x + 4;
  label.y = image.y + 15;
  label.color = print_color(89, 89, 89);
  // The longest prefix of at most 400 characters that fits in the frame.
  float width = 0;
  size_t chars = 0;
  for (size_t pos = 0; pos < image.label.size() && chars < 400; ++chars) {
    size_t next = pos;
    width += char_advance(catalog, label.face, base::decode_utf8(image.label, next), 11);
    if (width > image.w - 8) break;
    pos = next;
    label.text.assign(image.label, 0, pos);
  }
  draw_text_run(page, catalog, fonts, label);
}

}  // namespace

void fill_rect(pdf::PdfWriter& page, float x, float y, float w, float h, PrintColor color) {
  if (color_alpha(color) == 0) return;
  if (!usable(x) || !usable(y) || !usable(w) || !usable(h) || !(w > 0) || !(h > 0)) return;
  page.fill_rect(x, y, w, h, rgb_of(color), opacity_of(color));
}

void draw_text_run(pdf::PdfWriter& page, const FontCatalog& catalog, PdfFontMap& fonts,
                   const TextItem& item) {
  const std::string& text = item.text;
  if (text.empty() || color_alpha(item.color) == 0 || !usable(item.x) || !usable(item.y)) return;
  if (!(std::isfinite(item.size) && item.size > 0 && item.size <= kMaxCoordinate)) return;
  const float g = std::min(item.size, 4096.0f);

  struct Run {
    uint16_t face;
    std::vector<pdf::Glyph> glyphs;  // text ranges from the item's start for now
  };
  std::vector<Run> runs;
  size_t glyph_count = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t ch = base::decode_utf8(text, pos);
    if (is_zero_width(ch)) {
      if (!runs.empty()) runs.back().glyphs.back().text_end = static_cast<uint32_t>(pos);
      continue;
    }
    if (++glyph_count > kMaxGlyphs) break;
    const uint16_t f = fallback_face(catalog, item.face, ch);
    const uint32_t id = glyph_for_char(catalog, f, ch);
    float advance = glyph_advance(catalog, f, id, g) / g;
    if (!std::isfinite(advance)) advance = 0;
    if (runs.empty() || runs.back().face != f) runs.push_back({f, {}});
    runs.back().glyphs.push_back(
        {id, static_cast<uint32_t>(start), static_cast<uint32_t>(pos), advance});
  }

  float pen = item.x;
  for (Run& run : runs) {
    if (run.face >= fonts.size()) fonts.resize(size_t{run.face} + 1);
    auto& font = fonts[run.face];
    if (!font) {
      font.emplace();
      if (run.face < catalog.faces.size() && !catalog.faces[run.face].data.empty()) {
        *font = page.make_font(catalog.faces[run.face].data, 0);
      }
    }
    if (!*font) continue;
    const uint32_t base_offset = run.glyphs.front().text_start;
    const std::string_view run_text(text.data() + base_offset,
                                    run.glyphs.back().text_end - base_offset);
    float advance = 0;
    for (pdf::Glyph& glyph : run.glyphs) {
      glyph.text_start -= base_offset;
      glyph.text_end -= base_offset;
      advance += glyph.advance;
    }
    page.draw_glyphs(**font, pen, item.y, g, run.glyphs, run_text, rgb_of(item.color),
                     opacity_of(item.color));
    pen += advance * g;
  }

  if ((item.underline || item.strike) && pen > item.x) {
    const FontMetrics m = face_metrics(catalog, item.face, g);
    const float thickness = std::max(m.underline_thickness, g / 18);
    if (item.underline) {
      fill_rect(page, item.x, item.y + std::max(std::abs(m.underline_position), 1.0f), pen - item.x,
                thickness, item.color);
    }
    if (item.strike) {
      fill_rect(page, item.x, item.y - 0.3f * m.ascent, pen - item.x, thickness, item.color);
    }
  }
}

std::expected<std::string, std::string> write_pdf(std::span<const PrintPage> pages,
                                                  const FontCatalog& catalog,
                                                  const DocumentInfo& info) {
  pdf::PdfWriter writer;
  auto entry = [](const std::string& text) -> std::optional<std::string> {
    if (base::trim_white_space(text).empty()) return std::nullopt;
    return std::string(base::truncate_scalars(text, 1000));
  };
  writer.set_info(entry(info.title), entry(info.author), "Quillmere");
  PdfFontMap fonts;
  for (size_t i = 0; i < pages.size() && i < kMaxPages; ++i) {
    const PrintPage& page = pages[i];
    float width = 612, height = 792;
    if (std::isfinite(page.width) && std::isfinite(page.height) && page.width > 0 &&
        page.height > 0 && page.width <= kMaxCoordinate && page.height <= kMaxCoordinate) {
      width = page.width * 0.75f;
      height = page.height * 0.75f;
    }
    if (!(std::isfinite(width) && width > 0 && std::isfinite(height) && height > 0)) {
      return std::unexpected("bad page size");
    }
    writer.begin_page(width, height);
    writer.push_transform(0.75f, 0, 0, 0.75f, 0, 0);
    for (const PrintItem& item : page.items) {
      if (const auto* r = std::get_if<FillRectItem>(&item)) {
        fill_rect(writer, r->x, r->y, r->w, r->h, r->color);
      } else if (const auto* s = std::get_if<StrokeRectItem>(&item)) {
        paint_stroke_rect(writer, *s);
      } else if (const auto* l = std::get_if<LineItem>(&item)) {
        paint_line(writer, *l);
      } else if (const auto* t = std::get_if<TextItem>(&item)) {
        draw_text_run(writer, catalog, fonts, *t);
      } else if (const auto* image = std::get_if<ImageItem>(&item)) {
        paint_image(writer, catalog, fonts, *image);
      }
    }
    writer.pop_transform();
    writer.end_page();
  }
  auto bytes = writer.finish();
  if (!bytes) return std::unexpected(std::string(base::truncate_scalars(bytes.error(), 500)));
  return bytes;
}

}  // namespace qm::render
