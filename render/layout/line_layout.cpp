#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "render/layout/layout_internal.h"

namespace qm::render::layout {
namespace {

bool ends_with_line_break(std::string_view bytes) {
  if (bytes.empty()) return false;
  const char last = bytes.back();
  if (last == '\n' || last == '\v' || last == '\f' || last == '\r') return true;
  // U+0085, U+2028, U+2029
  return bytes.ends_with("\xc2\x85") || bytes.ends_with("\xe2\x80\xa8") ||
         bytes.ends_with("\xe2\x80\xa9");
}

}  // namespace

size_t reserve_item(DocLayout& out) {
  out.items.push_back(FillRectItem{});  // transparent until filled in
  return out.items.size() - 1;
}

float layout_lines(LayoutContext& context, ParagraphText& text, model::Align align,
                   std::optional<float> line_height, const BlockPath& path,
                   const LayoutRegion& region, DocLayout& out, bool wrap) {
  if (context.line_budget == 0) return 0;
  for (InlineImage& image : text.images) {
    if (image.width > region.width && image.width > 0) {
      image.height *= region.width / image.width;
      image.width = region.width;
    }
  }
  const std::vector<Cluster> clusters = segment_paragraph(context, text);
  std::vector<FittedLine> lines =
      fit_lines(text, clusters, region.width, wrap, context.line_budget);
  if (wrap && !clusters.empty() && clusters.back().kind == ClusterKind::LineEnd &&
      ends_with_line_break(std::string_view(text.text).substr(
          clusters.back().start, clusters.back().end - clusters.back().start)) &&
      lines.size() < context.line_budget) {
    lines.back().hard = true;
    lines.push_back({clusters.size(), clusters.size(), false});
  }
  context.line_budget -= std::min<uint64_t>(context.line_budget, lines.size());
  std::optional<float> factor;
  if (line_height && std::isfinite(*line_height) && *line_height > 0) {
    factor = std::clamp(*line_height, 0.25f, 10.0f);
  }

  auto style_of = [&](const Cluster& c) -> const RunStyle& {
    return text.styles[text.runs[c.run].style];
  };
  float y = region.y;
  uint64_t previous_end = 0;  // offset after the previous line's last cluster
  std::vector<float> positions, xs;
  // Highlights go under the line's text, so a line's items are gathered before they are added.
  struct Drawn {
    PrintItem item;
    std::optional<TextBox> box;
  };
  std::vector<PrintItem> highlights;
  std::vector<Drawn> drawn;
  for (size_t l = 0; l < lines.size(); ++l) {
    const FittedLine& line = lines[l];
    const bool last_line = l + 1 == lines.size();

    // One pass over the line's clusters for its metrics and their positions from the line
    // start; the content ends after the last visible cluster.
    float ascent = text.strut ? text.strut->ascent : 0;
    float descent = text.strut ? text.strut->descent : 0;
    float gap = text.strut ? text.strut->line_gap : 0;
    std::optional<uint32_t> measured_run;  // every cluster of a run has the run's metrics
    positions.resize(line.end - line.first + 1);
    float* const position = positions.data();  // by index from the line's first cluster
    float sum = 0;
    size_t content_end = line.first;       // index past the last cluster that is not space or end
    size_t spaces = 0, spaces_so_far = 0;  // spaces before content_end, and before i
    for (size_t i = line.first; i < line.end; ++i) {
      const Cluster& c = clusters[i];
      if (c.kind == ClusterKind::Picture) {
        ascent = std::max(ascent, text.images[c.picture].height);
      } else if (c.run != measured_run) {
        measured_run = c.run;
        const RunStyle& s = style_of(c);
        ascent = std::max(ascent, s.ascent + s.shift);
        descent = std::max(descent, s.descent - s.shift);
        gap = std::max(gap, s.line_gap);
      }
      position[i - line.first] = sum;
      sum += c.kind == ClusterKind::Tab ? tab_width(sum, style_of(c).space_advance) : c.width;
      if (c.kind == ClusterKind::Space) {
        ++spaces_so_far;
      } else if (c.kind != ClusterKind::LineEnd) {
        content_end = i + 1;
        spaces = spaces_so_far;
      }
    }
    position[line.end - line.first] = sum;
    const float content = ascent + descent;
    const float natural = content + gap;
    const float height = factor ? std::max(natural * *factor, content) : natural;
    const float baseline = y + (height - content) / 2 + ascent;
    const float content_width = position[content_end - line.first];
    const float free = std::max(region.width - content_width, 0.0f);
    float offset = 0;
    if (align == model::Align::Center) offset = free / 2;
    if (align == model::Align::End) offset = free;
    const bool justify = align == model::Align::Justify && free > 0 && std::isfinite(free) &&
                         spaces > 0 && !last_line && !line.hard;
    const float room = justify ? free / static_cast<float>(spaces) : 0;

    LayoutLine laid;
    laid.path = path;
    laid.x = region.x;
    laid.y = y;
    laid.height = height;
    laid.baseline = baseline;
    const float right = region.x + region.width;
    auto stop = [&](uint64_t offset_chars, float x) {
      laid.carets.push_back({offset_chars, wrap ? std::min(x, right) : x});
    };

    // x of cluster i with the justification room of the spaces before it, and a caret stop
    // at each cluster. Written through plain pointers, so that the loop need not reload the
    // vectors' bounds after every store.
    xs.resize(line.end - line.first + 1);
    laid.carets.resize(line.end - line.first);
    {
      const float left = region.x + offset;
      float* const x_at = xs.data();
      CaretStop* const caret = laid.carets.data();
      size_t seen = 0;
      for (size_t k = 0; k <= line.end - line.first; ++k) {
        const float x = left + position[k] + room * static_cast<float>(seen);
        x_at[k] = x;
        if (k == line.end - line.first) break;
        const Cluster& c = clusters[line.first + k];
        caret[k] = {c.offset, wrap ? std::min(x, right) : x};
        if (line.first + k < content_end && c.kind == ClusterKind::Space) ++seen;
      }
    }
    auto x_of = [&](size_t i) { return xs[i - line.first]; };

    // Highlights first, then text and pictures in order.
    highlights.clear();
    drawn.clear();
    for (size_t i = line.first; i < content_end;) {
      const Cluster& c = clusters[i];
      const TextRun& run = text.runs[c.run];
      if (c.kind == ClusterKind::Picture) {
        const InlineImage& image = text.images[c.picture];
        const float x = x_of(i);
        drawn.push_back(
            {ImageItem{image.src, image.alt, x, baseline - image.height, image.width, image.height},
             std::nullopt});
        if (run.in_link) {
          out.links.push_back(
              {text.links[run.link], x, baseline - image.height, image.width, image.height});
        }
        ++i;
        continue;
      }
      if (c.kind != ClusterKind::Text && c.kind != ClusterKind::Space) {
        ++i;
        continue;
      }
      size_t end = i + 1;
      float w = 0;  // the sum of the box's widths, in cluster order
      w += c.width;
      if (!(justify && c.kind == ClusterKind::Space)) {
        while (
            end < content_end && clusters[end].run == c.run &&
            (clusters[end].kind == ClusterKind::Text || clusters[end].kind == ClusterKind::Space)) {
          w += clusters[end].width;
          ++end;
          if (justify && clusters[end - 1].kind == ClusterKind::Space) break;
        }
      }
      const RunStyle& s = style_of(c);
      const float x = x_of(i);
      const float top = baseline - s.shift - s.ascent;
      if (s.highlight) {
        highlights.push_back(
            FillRectItem{x, top, w, s.ascent + s.descent, to_print_color(*s.highlight)});
      }
      TextItem item;
      item.text = text.text.substr(c.start, clusters[end - 1].end - c.start);
      if (run.in_link) item.link = text.links[run.link];
      item.x = x;
      item.y = baseline - s.shift;
      item.size = s.size;
      item.color = to_print_color(s.color);
      item.face = s.face;
      item.underline = s.underline;
      item.strike = s.strike;
      drawn.push_back({std::move(item), TextBox{x, top, w, s.ascent + s.descent, 0}});
      if (run.in_link) out.links.push_back({text.links[run.link], x, y, w, height});
      i = end;
    }
    for (PrintItem& h : highlights) out.items.push_back(std::move(h));
    for (Drawn& d : drawn) {
      out.items.push_back(std::move(d.item));
      if (d.box) {
        d.box->item = out.items.size() - 1;
        out.text_boxes.push_back(*d.box);
      }
    }

    if (line.first == line.end) {
      laid.start = laid.end = previous_end;
      stop(previous_end, region.x + offset);
    } else {
      const Cluster& tail = clusters[line.end - 1];
      if (last_line) {
        stop(tail.end_offset,
             tail.kind == ClusterKind::LineEnd ? x_of(line.end - 1) : x_of(line.end));
      }
      laid.start = clusters[line.first].offset;
      laid.end = tail.end_offset;
      previous_end = tail.end_offset;
    }
    laid.width = wrap ? region.width : std::max(region.width, positions.back());
    out.lines.push_back(std::move(laid));
    y += height;
  }
  return y - region.y;
}

float layout_paragraph(LayoutContext& context, const model::ParaStyle& style,
                       const std::vector<model::Inline>& inlines, const model::TextStyle& base,
                       std::optional<float> heading_spacing, BlockPath& path,
                       const LayoutRegion& region, DocLayout& out) {
  float before = spacing(style.space_before_px, context.zoom);
  float after = spacing(style.space_after_px, context.zoom);
  if (heading_spacing && before == 0 && after == 0) before = after = *heading_spacing;
  std::optional<size_t> background;
  if (style.background) background = reserve_item(out);

  ParagraphText text;
  text.zoom = context.zoom;
  text.strut = context.run_style(base);
  add_inlines(context, inlines, base, text);

  const float indent = std::clamp(spacing(style.indent_px, context.zoom), 0.0f, region.width);
  LayoutRegion area = region;
  area.x = region.x + indent;
  area.y = region.y + before;
  area.width = std::max(region.width - indent, 0.0f);
  const float height =
      layout_lines(context, text, style.align, style.line_height, path, area, out, true);
  if (background) {
    out.items[*background] = FillRectItem{region.x, region.y + before, region.width, height,
                                          to_print_color(*style.background)};
  }
  return before + height + after;
}

}  // namespace qm::render::layout
