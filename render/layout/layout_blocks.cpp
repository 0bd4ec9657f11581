#include <algorithm>
#include <cmath>
#include <limits>

#include "model/overloaded.h"
#include "render/layout/layout_internal.h"

namespace qm::render {
namespace layout {
namespace {

constexpr model::Color kQuoteBar{180, 180, 180, 255};
constexpr model::Color kRuleColor{160, 160, 160, 255};
constexpr const char* kBullets[] = {"\xe2\x80\xa2", "\xe2\x97\xa6", "\xe2\x96\xaa"};  // • ◦ ▪

uint64_t saturating_add(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                      : a + b;
}

// The first Text inline of the top level (links not entered).
const model::TextInline* first_text(const std::vector<model::Inline>& inlines) {
  for (const model::Inline& i : inlines) {
    if (const auto* t = std::get_if<model::TextInline>(&i)) return t;
  }
  return nullptr;
}

// The marker's style: the list's base style with the size and colour of the item's first
// text.
model::TextStyle marker_style(const model::TextStyle& base, const std::vector<model::Block>& item) {
  model::TextStyle marker = base;
  float size = point_size(base);
  if (!item.empty()) {
    const model::TextStyle* block_base = nullptr;
    const std::vector<model::Inline>* inlines = nullptr;
    model::TextStyle heading;
    if (const auto* p = std::get_if<model::ParagraphBlock>(&item.front())) {
      block_base = &base;
      inlines = &p->inlines;
    } else if (const auto* h = std::get_if<model::HeadingBlock>(&item.front())) {
      heading = heading_style(base, h->level);
      block_base = &heading;
      inlines = &h->inlines;
    }
    if (inlines != nullptr) {
      size = point_size(*block_base);
      if (const model::TextInline* t = first_text(*inlines)) {
        size = point_size(merge_text_style(*block_base, t->style));
        if (t->style.color) marker.color = t->style.color;
      }
    }
  }
  marker.size_pt = size;
  return marker;
}

const model::ListFormat* format_for(const LayoutContext& context, const BlockPath& path,
                                    const model::ListKind& kind) {
  for (const ListFormatBinding& binding : context.options->list_formats) {
    if (binding.path != path) continue;
    const bool numbered = std::holds_alternative<model::NumberedList>(kind);
    const bool number_format = std::holds_alternative<model::NumberFormat>(binding.format);
    return numbered == number_format ? &binding.format : nullptr;
  }
  return nullptr;
}

float layout_list(LayoutContext& context, const model::ListBlock& list,
                  const model::TextStyle& base, BlockPath& path, const LayoutRegion& region,
                  DocLayout& out) {
  if (list.items.empty()) return 0;
  const float z = context.zoom;
  const float indent = std::clamp(24 * z, 0.0f, region.width);
  const float item_x = region.x + indent;
  const float item_width = std::max(region.width - indent, 0.0f);
  const float marker_right = item_x - 6 * z;
  const auto* numbered = std::get_if<model::NumberedList>(&list.kind);
  const model::ListFormat* format = format_for(context, path, list.kind);
  float y = region.y;
  for (size_t k = 0; k < list.items.size(); ++k) {
    const std::vector<model::Block>& item = list.items[k];
    const RunStyle marker = context.run_style(marker_style(base, item));
    const uint64_t number = saturating_add(numbered ? numbered->start : 1, k);

    path.push_back(k);
    const size_t reserved = reserve_item(out);
    const size_t lines_before = out.lines.size();
    if (numbered) context.enclosing_numbers.push_back(number);
    LayoutRegion inner{region.depth + 1, region.list_level + 1, item_x, y, item_width};
    const float content = layout_blocks(context, item, base, path, inner, out);
    if (numbered) context.enclosing_numbers.pop_back();
    path.pop_back();

    std::string text;
    if (format != nullptr) {
      text = model::multilevel_label(*format, number, context.enclosing_numbers);
    } else if (numbered) {
      text = std::to_string(number) + ".";
    } else {
      text = kBullets[region.list_level % 3];
    }
    float baseline = out.lines.size() > lines_before ? out.lines[lines_before].baseline
                                                     : y + marker.ascent + marker.line_gap / 2;
    baseline = std::max(baseline, y + marker.ascent);
    const float w = sane_width(text_width(*context.fonts, marker.face, text, marker.size));
    float x = std::max(marker_right - w, region.x);
    if (x + w > region.x + region.width) x = std::max(region.x + region.width - w, 0.0f);
    TextItem drawn;
    drawn.text = std::move(text);
    drawn.x = x;
    drawn.y = baseline;
    drawn.size = marker.size;
    drawn.color = to_print_color(marker.color);
    drawn.face = marker.face;
    out.items[reserved] = std::move(drawn);
    out.text_boxes.push_back(
        {x, baseline - marker.ascent, w, marker.ascent + marker.descent, reserved});
    y += std::max(content, baseline + marker.descent - y);
  }
  return y - region.y;
}

float layout_block(LayoutContext& context, const model::Block& block, const model::TextStyle& base,
                   BlockPath& path, const LayoutRegion& region, DocLayout& out) {
  const float z = context.zoom;
  return std::visit(
      model::Overloaded{
          [&](const model::ParagraphBlock& p) {
            return layout_paragraph(context, p.style, p.inlines, base, std::nullopt, path, region,
                                    out);
          },
          [&](const model::HeadingBlock& h) {
            const model::TextStyle style = heading_style(base, h.level);
            const float spacing = 0.33f * context.run_style(style).size;
            return layout_paragraph(context, h.style, h.inlines, style, spacing, path, region, out);
          },
          [&](const model::ListBlock& l) {
            return layout_list(context, l, base, path, region, out);
          },
          [&](const model::QuoteBlock& q) {
            const size_t bar = reserve_item(out);
            const float indent = std::clamp(14 * z, 0.0f, region.width);
            LayoutRegion inner{region.depth + 1, region.list_level, region.x + indent, region.y,
                               std::max(region.width - indent, 0.0f)};
            const float height = layout_blocks(context, q.blocks, base, path, inner, out);
            if (height > 0) {
              out.items[bar] = FillRectItem{region.x, region.y, std::min(2 * z, region.width),
                                            height, to_print_color(kQuoteBar)};
            }
            return height;
          },
          [&](const model::PreBlock& pre) {
            model::TextStyle mono = base;
            mono.monospace = true;
            ParagraphText text;
            text.zoom = z;
            const RunStyle style = context.run_style(mono);
            text.strut = style;
            push_run(text, pre.text, style, false, 0, RunKind::Text, 0);
            return layout_lines(context, text, model::Align::Start, std::nullopt, path, region, out,
                                false);
          },
          [&](const model::TableBlock& t) {
            return layout_table(context, t, base, path, region, out);
          },
          [&](const model::RuleBlock&) {
            out.items.push_back(LineItem{region.x, region.y + 8.5f * z, region.x + region.width,
                                         region.y + 8.5f * z, to_print_color(kRuleColor), z});
            return 17 * z;
          },
          [&](const model::ContainerBlock& c) {
            const float before = spacing(c.style.space_before_px, z);
            const float after = spacing(c.style.space_after_px, z);
            const float indent = std::clamp(spacing(c.style.indent_px, z), 0.0f, region.width);
            std::optional<size_t> background;
            if (c.style.background) background = reserve_item(out);
            LayoutRegion inner{region.depth + 1, region.list_level, region.x + indent,
                               region.y + before, std::max(region.width - indent, 0.0f)};
            const float height = layout_blocks(context, c.blocks, base, path, inner, out);
            if (background) {
              out.items[*background] = FillRectItem{region.x, region.y + before, region.width,
                                                    height, to_print_color(*c.style.background)};
            }
            return before + height + after;
          },
      },
      static_cast<const model::Block::variant&>(block));
}

}  // namespace

model::TextStyle heading_style(const model::TextStyle& base, uint8_t level) {
  static constexpr float kFactors[] = {2.0f, 1.5f, 1.17f, 1.0f, 0.83f, 0.67f};
  const size_t index = std::clamp<size_t>(level, 1, 6) - 1;
  model::TextStyle overlay;
  overlay.bold = true;
  overlay.size_pt = kFactors[index] * point_size(base);
  return merge_text_style(base, overlay);
}

float layout_blocks(LayoutContext& context, const std::vector<model::Block>& blocks,
                    const model::TextStyle& base, BlockPath& path, const LayoutRegion& region,
                    DocLayout& out) {
  if (region.depth > kMaxDepth) return 0;
  float y = region.y;
  for (size_t i = 0; i < blocks.size(); ++i) {
    path.push_back(i);
    LayoutRegion at = region;
    at.y = y;
    y += layout_block(context, blocks[i], base, path, at, out);
    path.pop_back();
  }
  return y - region.y;
}

}  // namespace layout

DocLayout layout_doc(const model::Doc& doc, const FontCatalog& fonts,
                     const LayoutOptions& options) {
  layout::LayoutContext context;
  context.fonts = &fonts;
  context.options = &options;
  context.zoom = std::isfinite(options.zoom) && options.zoom > 0
                     ? std::clamp(options.zoom, 0.1f, 10.0f)
                     : 1.0f;
  context.width = std::isfinite(options.width) && options.width > 0
                      ? std::min(options.width, 1000000.0f)
                      : 0.0f;
  context.text_color = options.text_color;
  context.link_color = options.link_color;

  DocLayout out;
  out.width = context.width;
  const model::TextStyle base = merge_text_style(options.base, doc.base);
  std::optional<size_t> background;
  if (doc.background) background = layout::reserve_item(out);
  BlockPath path;
  out.height =
      layout::layout_blocks(context, doc.blocks, base, path, {0, 0, 0, 0, context.width}, out);
  if (background) {
    out.items[*background] =
        FillRectItem{0, 0, context.width, out.height, to_print_color(*doc.background)};
  }
  return out;
}

std::optional<DocPosition> layout_hit_test(const DocLayout& layout, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y) || layout.lines.empty()) return std::nullopt;
  auto distance = [](float v, float from, float to) {
    return v < from ? from - v : (v > to ? v - to : 0.0f);
  };
  const LayoutLine* best = nullptr;
  float best_dy = 0, best_dx = 0;
  for (const LayoutLine& line : layout.lines) {
    const float dy = distance(y, line.y, line.y + line.height);
    const float dx = distance(x, line.x, line.x + line.width);
    if (best == nullptr || dy < best_dy || (dy == best_dy && dx < best_dx)) {
      best = &line;
      best_dy = dy;
      best_dx = dx;
    }
  }
  uint64_t offset = best->start;
  if (!best->carets.empty()) {
    const CaretStop* chosen = &best->carets.front();
    for (const CaretStop& stop : best->carets) {
      const float d = std::abs(x - stop.x);
      const float current = std::abs(x - chosen->x);
      if (d < current || (d == current && x >= stop.x)) chosen = &stop;
    }
    offset = chosen->offset;
  }
  return DocPosition{best->path, offset};
}

}  // namespace qm::render
