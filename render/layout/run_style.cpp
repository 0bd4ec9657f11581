#include <algorithm>
#include <cmath>

#include "base/unicode.h"
#include "base/utf8.h"
#include "render/font_families.h"
#include "render/layout/layout_internal.h"

namespace qm::render {

model::TextStyle merge_text_style(const model::TextStyle& base, const model::TextStyle& overlay) {
  model::TextStyle out = base;
  auto take = [](auto& field, const auto& over) {
    if (over) field = over;
  };
  take(out.bold, overlay.bold);
  take(out.italic, overlay.italic);
  take(out.underline, overlay.underline);
  take(out.strike, overlay.strike);
  take(out.superscript, overlay.superscript);
  take(out.subscript, overlay.subscript);
  take(out.monospace, overlay.monospace);
  take(out.color, overlay.color);
  take(out.highlight, overlay.highlight);
  if (overlay.font_family && !base::trim_white_space(*overlay.font_family).empty()) {
    out.font_family = overlay.font_family;
  }
  if (overlay.size_pt && std::isfinite(*overlay.size_pt) && *overlay.size_pt > 0) {
    out.size_pt = overlay.size_pt;
  }
  return out;
}

RunStyle resolve_run_style(const FontCatalog& fonts, const model::TextStyle& style, float zoom,
                           model::Color text_color) {
  RunStyle run;
  const uint16_t weight = style.bold == true ? 700 : 400;
  const bool italic = style.italic == true;
  std::string_view families = "Aptos";
  if (style.monospace == true) {
    families = "Consolas, Courier New, monospace";
  } else if (style.font_family) {
    families = base::truncate_scalars(*style.font_family, 256);
  }
  run.face = resolve_font(fonts, families, weight, italic);

  const float px = zoom * layout::point_size(style) * 96 / 72;
  if (style.superscript == true) {
    run.size = 0.75f * px;
    run.shift = 0.35f * px;
  } else if (style.subscript == true) {
    run.size = 0.75f * px;
    run.shift = -0.15f * px;
  } else {
    run.size = px;
  }

  const FontMetrics m = face_metrics(fonts, run.face, run.size);
  auto sane = [](float v) { return std::isfinite(v) && v >= 0 && v < 1000000; };
  if (!sane(m.ascent) || !sane(m.descent) || !sane(m.line_gap) || !(m.ascent + m.descent > 0)) {
    run.ascent = 0.8f * run.size;
    run.descent = 0.2f * run.size;
    run.line_gap = 0;
    run.underline_position = 0.1f * run.size;
    run.underline_thickness = 1;
  } else {
    run.ascent = m.ascent;
    run.descent = m.descent;
    run.line_gap = m.line_gap;
    run.underline_position = m.underline_position;
    run.underline_thickness = m.underline_thickness;
  }
  run.space_advance = layout::sane_width(char_advance(fonts, run.face, U' ', run.size));
  run.color = style.color.value_or(text_color);
  run.highlight = style.highlight;
  run.underline = style.underline == true;
  run.strike = style.strike == true;
  return run;
}

namespace layout {

float sane_width(float width) {
  if (!std::isfinite(width) || width < 0) return 0;
  return std::min(width, kMaxWidth);
}

float spacing(float value, float zoom) {
  if (!std::isfinite(value) || value <= 0) return 0;
  return std::min(value, kMaxSpacing) * zoom;
}

float point_size(const model::TextStyle& style) {
  const float pt =
      style.size_pt && std::isfinite(*style.size_pt) && *style.size_pt > 0 ? *style.size_pt : 12.0f;
  return std::clamp(pt, 1.0f, 400.0f);
}

RunStyle LayoutContext::run_style(const model::TextStyle& style) {
  for (auto it = style_cache.rbegin(); it != style_cache.rend(); ++it) {
    if (it->first == style) return it->second;
  }
  RunStyle run = resolve_run_style(*fonts, style, zoom, text_color);
  if (style_cache.size() >= 64) style_cache.erase(style_cache.begin());
  style_cache.emplace_back(style, run);
  return run;
}

const LayoutContext::AsciiAdvances& LayoutContext::ascii_advances(uint16_t face, float size) {
  for (auto it = ascii_cache.rbegin(); it != ascii_cache.rend(); ++it) {
    if (it->face == face && it->size == size) return *it;
  }
  if (ascii_cache.size() >= 16) ascii_cache.erase(ascii_cache.begin());
  AsciiAdvances& table = ascii_cache.emplace_back();
  table.face = face;
  table.size = size;
  for (char32_t c = 0; c < 128; ++c) {
    table.advance[c] = sane_width(char_advance(*fonts, face, c, size));
  }
  return table;
}

}  // namespace layout
}  // namespace qm::render
