#include "render/pdf/pdf_writer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "render/pdf/pdf_font.h"
#include "render/pdf/pdf_objects.h"

namespace qm::render::pdf {
namespace {

// What the content stream has set, so that repeated settings are not written again. `q`
// and `Q` save and restore it along with the PDF graphics state.
struct PaintState {
  std::string fill;   // the last "r g b rg"
  int opacity = 255;  // the last ExtGState's alpha
};

int opacity_step(float opacity) {
  if (!(opacity >= 0)) return 0;
  return static_cast<int>(std::lround(std::min(opacity, 1.0f) * 255));
}

std::string rgb_text(Rgb c, const char* op) {
  std::string out;
  append_numbers(out, {c.r, c.g, c.b});
  out += op;
  out += '\n';
  return out;
}

}  // namespace

struct PdfWriter::State {
  PdfObjects objects;
  uint32_t catalog = 0, pages = 0, resources = 0, info = 0;
  std::string info_dict;
  std::vector<uint32_t> page_objects;
  std::vector<PdfFont> fonts;
  std::map<int, uint32_t> opacities;  // alpha step to ExtGState object, written at the end
  bool in_page = false;
  float page_width = 0, page_height = 0;
  std::string content;
  PaintState paint;
  std::vector<PaintState> saved;

  void set_fill(Rgb color, float opacity) {
    std::string fill = rgb_text(color, "rg");
    if (fill != paint.fill) {
      content += fill;
      paint.fill = std::move(fill);
    }
    set_opacity(opacity);
  }

  void set_opacity(float opacity) {
    const int step = opacity_step(opacity);
    if (step == paint.opacity) return;
    opacities.try_emplace(step, 0);
    fmt::format_to(std::back_inserter(content), "/Ga{} gs\n", step);
    paint.opacity = step;
  }
};

PdfWriter::PdfWriter() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.catalog = s.objects.reserve();
  s.pages = s.objects.reserve();
  s.resources = s.objects.reserve();
  s.info = s.objects.reserve();
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::set_info(std::optional<std::string> title, std::optional<std::string> author,
                         std::string creator) {
  std::string& dict = state_->info_dict;
  dict.clear();
  if (title) dict += " /Title " + text_string(*title);
  if (author) dict += " /Author " + text_string(*author);
  dict += " /Creator " + text_string(creator) + " /Producer " + text_string(creator);
}

void PdfWriter::begin_page(float width, float height) {
  if (state_->in_page) end_page();
  State& s = *state_;
  s.in_page = true;
  s.page_width = width;
  s.page_height = height;
  s.content.clear();
  s.paint = {};
  s.saved.clear();
  // Points from the top-left corner, y downwards.
  s.content += "1 0 0 -1 0 ";
  append_numbers(s.content, {height});
  s.content += "cm\n";
}

void PdfWriter::push_transform(float a, float b, float c, float d, float e, float f) {
  State& s = *state_;
  s.saved.push_back(s.paint);
  s.content += "q\n";
  append_numbers(s.content, {a, b, c, d, e, f});
  s.content += "cm\n";
}

void PdfWriter::pop_transform() {
  State& s = *state_;
  if (s.saved.empty()) return;
  s.paint = s.saved.back();
  s.saved.pop_back();
  s.content += "Q\n";
}

void PdfWriter::fill_rect(float x, float y, float w, float h, Rgb color, float opacity) {
  State& s = *state_;
  s.set_fill(color, opacity);
  append_numbers(s.content, {x, y, w, h});
  s.content += "re f\n";
}

void PdfWriter::stroke_line(float x1, float y1, float x2, float y2, Rgb color, float width,
                            float opacity) {
  State& s = *state_;
  s.set_opacity(opacity);
  s.content += rgb_text(color, "RG");
  append_numbers(s.content, {width});
  s.content += "w 0 J 0 j 10 M [] 0 d\n";
  append_numbers(s.content, {x1, y1});
  s.content += "m ";
  append_numbers(s.content, {x2, y2});
  s.content += "l S\n";
}

std::optional<size_t> PdfWriter::make_font(std::span<const unsigned char> data, unsigned index) {
  auto font = PdfFont::open(data, index);
  if (!font) return std::nullopt;
  state_->fonts.push_back(std::move(*font));
  return state_->fonts.size() - 1;
}

void PdfWriter::draw_glyphs(size_t font_index, float x, float y, float size,
                            std::span<const Glyph> glyphs, std::string_view text, Rgb color,
                            float opacity) {
  State& s = *state_;
  if (font_index >= s.fonts.size() || glyphs.empty()) return;
  PdfFont& font = s.fonts[font_index];
  s.set_fill(color, opacity);
  std::string& out = s.content;
  fmt::format_to(std::back_inserter(out), "BT\n/F{} ", font_index);
  append_numbers(out, {size});
  out += "Tf\n1 0 0 -1 ";
  append_numbers(out, {x, y});
  out += "Tm\n";
  // Glyphs go into TJ arrays; a glyph whose characters differ from what the ToUnicode map
  // says (a glyph shared by several characters, or one carrying ignorable characters) is
  // shown alone inside an ActualText span.
  std::string array;
  auto flush = [&] {
    if (array.empty()) return;
    out += "[" + array + "] TJ\n";
    array.clear();
  };
  for (const Glyph& g : glyphs) {
    const uint32_t start = std::min<uint32_t>(g.text_start, static_cast<uint32_t>(text.size()));
    const uint32_t end =
        std::clamp<uint32_t>(g.text_end, start, static_cast<uint32_t>(text.size()));
    const std::string_view chars = text.substr(start, end - start);
    const float advance = std::isfinite(g.advance) ? g.advance * 1000 : 0;
    const PdfFont::Use use = font.use(g.id, advance, chars);
    std::string code = fmt::format("<{:04X}>", g.id & 0xFFFF);
    // TJ numbers move the next glyph left by thousandths of the font size.
    const float adjust = use.width - advance;
    if (use.text_matches) {
      array += code;
    } else {
      flush();
      out += "/Span <</ActualText <FEFF" + utf16be_hex(chars) + ">>> BDC\n";
      out += "[" + code + "] TJ\n";
      out += "EMC\n";
    }
    if (std::abs(adjust) > 0.0005f) {
      if (array.empty()) array += "<>";
      array += ' ';
      append_number(array, adjust);
      array += ' ';
    }
  }
  flush();
  out += "ET\n";
}

void PdfWriter::end_page() {
  State& s = *state_;
  if (!s.in_page) return;
  s.in_page = false;
  while (!s.saved.empty()) pop_transform();
  const uint32_t contents = s.objects.reserve();
  s.objects.write_stream(contents, "", s.content);
  const uint32_t page = s.objects.reserve();
  std::string dict = "<</Type /Page /Parent " + std::to_string(s.pages) + " 0 R /MediaBox [0 0 ";
  append_number(dict, s.page_width);
  dict += ' ';
  append_number(dict, s.page_height);
  fmt::format_to(std::back_inserter(dict), "] /Resources {} 0 R /Contents {} 0 R>>", s.resources,
                 contents);
  s.objects.write(page, dict);
  s.page_objects.push_back(page);
  s.content.clear();
}

std::expected<std::string, std::string> PdfWriter::finish() {
  end_page();
  State& s = *state_;
  std::string resources = "<</ProcSet [/PDF /Text] /Font <<";
  for (size_t i = 0; i < s.fonts.size(); ++i) {
    if (!s.fonts[i].used()) continue;
    fmt::format_to(std::back_inserter(resources), "/F{} {} 0 R ", i, s.fonts[i].write(s.objects));
  }
  resources += ">> /ExtGState <<";
  for (auto& [step, object] : s.opacities) {
    object = s.objects.reserve();
    std::string alpha;
    append_number(alpha, step / 255.0);
    s.objects.write(object, fmt::format("<</Type /ExtGState /ca {0} /CA {0}>>", alpha));
    fmt::format_to(std::back_inserter(resources), "/Ga{} {} 0 R ", step, object);
  }
  resources += ">>>>";
  s.objects.write(s.resources, resources);

  std::string kids;
  for (uint32_t page : s.page_objects) fmt::format_to(std::back_inserter(kids), "{} 0 R ", page);
  s.objects.write(
      s.pages, fmt::format("<</Type /Pages /Kids [{}] /Count {}>>", kids, s.page_objects.size()));
  s.objects.write(s.catalog, fmt::format("<</Type /Catalog /Pages {} 0 R>>", s.pages));
  s.objects.write(s.info, "<<" + s.info_dict + ">>");
  return s.objects.finish(s.catalog, s.info);
}

}  // namespace qm::render::pdf
