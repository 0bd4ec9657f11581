#include <algorithm>
#include <cmath>

#include "model/overloaded.h"
#include "render/layout/layout_internal.h"

namespace qm::render::layout {
namespace {

constexpr size_t kMaxRows = 4096;
constexpr size_t kMaxColumns = 128;
constexpr uint64_t kMaxRowSpan = 1024;
constexpr uint64_t kSlotBudget = 2097152;
constexpr float kPadding = 4;
constexpr model::Color kBorder{128, 128, 128, 255};

struct GridCell {
  const model::TableCell* cell = nullptr;
  size_t row = 0, column = 0;
  size_t rowspan = 1, colspan = 1;
  size_t index = 0;  // within its row of the table
};

struct Grid {
  std::vector<GridCell> cells;
  size_t columns = 0;
  size_t rows = 0;
};

Grid build_table_grid(const std::vector<std::vector<model::TableCell>>& rows) {
  Grid grid;
  grid.rows = std::min(rows.size(), kMaxRows);
  // occupied[r][c]: a cell spanning down from an earlier row holds the slot.
  std::vector<std::vector<bool>> occupied(grid.rows, std::vector<bool>(kMaxColumns, false));
  uint64_t budget = kSlotBudget;
  for (size_t r = 0; r < grid.rows; ++r) {
    size_t column = 0;
    for (size_t i = 0; i < rows[r].size(); ++i) {
      while (column < kMaxColumns && occupied[r][column]) ++column;
      if (column >= kMaxColumns) break;
      const model::TableCell& cell = rows[r][i];
      uint64_t colspan =
          std::min<uint64_t>(std::max<uint32_t>(cell.colspan, 1), kMaxColumns - column);
      uint64_t rowspan =
          std::min<uint64_t>({std::max<uint32_t>(cell.rowspan, 1), kMaxRowSpan, grid.rows - r});
      if (colspan * rowspan > budget) colspan = rowspan = 1;
      budget -= colspan * rowspan;
      for (size_t rr = r; rr < r + rowspan; ++rr) {
        for (size_t cc = column; cc < column + colspan; ++cc) occupied[rr][cc] = true;
      }
      grid.cells.push_back({&cell, r, column, rowspan, colspan, i});
      grid.columns = std::max(grid.columns, column + colspan);
      column += colspan;
    }
  }
  return grid;
}

// Spreads a cell's need over the columns or rows it spans: the shortfall against the sum
// is split evenly.
void spread(std::vector<float>& values, size_t first, size_t count, float need) {
  float sum = 0;
  for (size_t i = first; i < first + count; ++i) sum += values[i];
  if (sum >= need) return;
  const float share = (need - sum) / static_cast<float>(count);
  for (size_t i = first; i < first + count; ++i) values[i] += share;
}

// Cells in increasing span, equal spans in grid order.
std::vector<const GridCell*> by_span(const Grid& grid, bool columns) {
  std::vector<const GridCell*> cells;
  for (const GridCell& c : grid.cells) {
    if ((columns ? c.colspan : c.rowspan) > 1) cells.push_back(&c);
  }
  std::stable_sort(cells.begin(), cells.end(), [&](const GridCell* a, const GridCell* b) {
    return columns ? a->colspan < b->colspan : a->rowspan < b->rowspan;
  });
  return cells;
}

std::vector<WidthRange> measure_columns(LayoutContext& context, const Grid& grid,
                                        const model::TextStyle& base, size_t depth) {
  std::vector<float> mins(grid.columns, 0), maxs(grid.columns, 0);
  std::vector<WidthRange> cell_ranges;
  const float pad = 2 * kPadding * context.zoom;
  for (const GridCell& c : grid.cells) {
    const WidthRange content = measure_blocks(context, c.cell->blocks, base, depth + 1);
    WidthRange range{content.min + pad, content.max + pad};
    if (c.cell->width_px && std::isfinite(*c.cell->width_px) && *c.cell->width_px > 0) {
      range.max = std::max(range.min, std::min(*c.cell->width_px, 10000.0f) * context.zoom);
    }
    cell_ranges.push_back(range);
    if (c.colspan == 1) {
      mins[c.column] = std::max(mins[c.column], range.min);
      maxs[c.column] = std::max(maxs[c.column], range.max);
    }
  }
  for (const GridCell* c : by_span(grid, true)) {
    const WidthRange& range = cell_ranges[static_cast<size_t>(c - grid.cells.data())];
    spread(mins, c->column, c->colspan, range.min);
    spread(maxs, c->column, c->colspan, range.max);
  }
  std::vector<WidthRange> columns(grid.columns);
  for (size_t i = 0; i < grid.columns; ++i) columns[i] = {mins[i], std::max(maxs[i], mins[i])};
  return columns;
}

std::optional<float> fixed_width(const std::optional<float>& width_px, float zoom) {
  if (!width_px || !std::isfinite(*width_px) || *width_px <= 0) return std::nullopt;
  return std::min(*width_px, 10000.0f) * zoom;
}

}  // namespace

void merge_sublayout(DocLayout& out, const DocLayout& part, float dx, float dy) {
  const uint64_t base_index = out.items.size();
  for (const PrintItem& item : part.items) {
    PrintItem moved = item;
    std::visit(model::Overloaded{
                   [&](FillRectItem& r) { r.x += dx, r.y += dy; },
                   [&](StrokeRectItem& r) { r.x += dx, r.y += dy; },
                   [&](LineItem& l) {
                     l.x1 += dx, l.y1 += dy;
                     l.x2 += dx, l.y2 += dy;
                   },
                   [&](TextItem& t) { t.x += dx, t.y += dy; },
                   [&](ImageItem& i) { i.x += dx, i.y += dy; },
               },
               static_cast<PrintItem::variant&>(moved));
    out.items.push_back(std::move(moved));
  }
  for (TextBox box : part.text_boxes) {
    box.x += dx;
    box.y += dy;
    box.item += base_index;
    out.text_boxes.push_back(box);
  }
  for (LayoutLine line : part.lines) {
    line.x += dx;
    line.y += dy;
    line.baseline += dy;
    for (CaretStop& stop : line.carets) stop.x += dx;
    out.lines.push_back(std::move(line));
  }
  for (LinkArea link : part.links) {
    link.x += dx;
    link.y += dy;
    out.links.push_back(std::move(link));
  }
}

float layout_table(LayoutContext& context, const model::TableBlock& table,
                   const model::TextStyle& base, BlockPath& path, const LayoutRegion& region,
                   DocLayout& out) {
  const Grid grid = build_table_grid(table.rows);
  if (grid.cells.empty()) return 0;
  const float z = context.zoom;
  const std::vector<WidthRange> ranges = measure_columns(context, grid, base, region.depth);

  const std::optional<float> fixed = fixed_width(table.width_px, z);
  float available = fixed ? std::min(*fixed, region.width) : region.width;
  if (!std::isfinite(available)) available = 0;
  available = std::max(available, 0.0f);

  float sum_min = 0, sum_max = 0;
  for (const WidthRange& r : ranges) {
    sum_min += r.min;
    sum_max += r.max;
  }
  std::vector<float> widths(ranges.size());
  if (sum_max <= available) {
    for (size_t i = 0; i < ranges.size(); ++i) {
      widths[i] = ranges[i].max;
      if (fixed) {
        const float extra = available - sum_max;
        widths[i] += sum_max > 0 ? extra * ranges[i].max / sum_max
                                 : extra / static_cast<float>(ranges.size());
      }
    }
  } else if (sum_min < available) {
    const float t =
        std::clamp((available - sum_min) / std::max(sum_max - sum_min, 0x1p-23f), 0.0f, 1.0f);
    for (size_t i = 0; i < ranges.size(); ++i) {
      widths[i] = ranges[i].min + (ranges[i].max - ranges[i].min) * t;
    }
  } else {
    for (size_t i = 0; i < ranges.size(); ++i) {
      widths[i] = sum_min > 0 ? ranges[i].min * available / sum_min : 0;
    }
  }
  float total = 0;
  for (float w : widths) total += w;
  if (total > available && total > 0) {
    for (float& w : widths) w *= available / total * 0.999999f;
  }
  std::vector<float> column_x(widths.size() + 1, 0);
  for (size_t i = 0; i < widths.size(); ++i) column_x[i + 1] = column_x[i] + widths[i];

  auto cell_width = [&](const GridCell& c) {
    const size_t last = std::min(c.column + c.colspan, widths.size());
    return column_x[last] - column_x[std::min(c.column, last)];
  };
  const float pad = kPadding * z;
  std::vector<DocLayout> contents(grid.cells.size());
  std::vector<float> heights(grid.cells.size());
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    const GridCell& c = grid.cells[i];
    path.push_back(c.row);
    path.push_back(c.index);
    LayoutRegion inner{region.depth + 1, 0, 0, 0, std::max(cell_width(c) - 2 * pad, 0.0f)};
    heights[i] = layout_blocks(context, c.cell->blocks, base, path, inner, contents[i]);
    path.pop_back();
    path.pop_back();
  }

  std::vector<float> rows(grid.rows, 0);
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    if (grid.cells[i].rowspan == 1) {
      rows[grid.cells[i].row] = std::max(rows[grid.cells[i].row], heights[i] + 2 * pad);
    }
  }
  for (const GridCell* c : by_span(grid, false)) {
    const float need = heights[static_cast<size_t>(c - grid.cells.data())] + 2 * pad;
    float sum = 0;
    for (size_t r = c->row; r < c->row + c->rowspan; ++r) sum += rows[r];
    if (sum < need) rows[c->row + c->rowspan - 1] += need - sum;
  }
  std::vector<float> row_y(rows.size() + 1, 0);
  for (size_t r = 0; r < rows.size(); ++r) row_y[r + 1] = row_y[r] + rows[r];

  const PrintColor border = to_print_color(kBorder);
  std::vector<PrintItem> borders;
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    const GridCell& c = grid.cells[i];
    const float x = region.x + column_x[std::min(c.column, widths.size())];
    const float y = region.y + row_y[c.row];
    const float w = cell_width(c);
    const float h = row_y[c.row + c.rowspan] - row_y[c.row];
    if (c.cell->background) {
      out.items.push_back(FillRectItem{x, y, w, h, to_print_color(*c.cell->background)});
    }
    merge_sublayout(out, contents[i], x + pad,
                    y + pad + std::max(h - 2 * pad - heights[i], 0.0f) / 2);
    if (table.border) borders.push_back(StrokeRectItem{x, y, w, h, border, z});
  }
  for (PrintItem& b : borders) out.items.push_back(std::move(b));
  if (table.border) {
    out.items.push_back(
        StrokeRectItem{region.x, region.y, column_x.back(), row_y.back(), border, z});
  }
  return row_y.back();
}

WidthRange measure_inlines(LayoutContext& context, const std::vector<model::Inline>& inlines,
                           const model::TextStyle& style) {
  ParagraphText text;
  text.zoom = context.zoom;
  add_inlines(context, inlines, style, text);
  const std::vector<Cluster> clusters = segment_paragraph(context, text);
  float line = 0, longest = 0, piece = 0, widest = 0;
  for (const Cluster& c : clusters) {
    if (c.break_class != 0) {
      widest = std::max(widest, piece);
      piece = 0;
    }
    if (c.break_class == 2) {
      longest = std::max(longest, line);
      line = 0;
    }
    const float w = c.kind == ClusterKind::Tab
                        ? tab_width(line, text.styles[text.runs[c.run].style].space_advance)
                        : c.width;
    line += w;
    if (c.kind == ClusterKind::Picture) {
      piece += std::min(w, 32 * context.zoom);
    } else if (c.kind != ClusterKind::Space && c.kind != ClusterKind::LineEnd) {
      piece += w;
    }
  }
  widest = std::max(widest, piece);
  longest = std::max(longest, line);
  return {widest, std::max(longest, widest)};
}

WidthRange measure_blocks(LayoutContext& context, const std::vector<model::Block>& blocks,
                          const model::TextStyle& style, size_t depth) {
  WidthRange result;
  if (depth > kMaxDepth) return result;
  const float z = context.zoom;
  for (const model::Block& block : blocks) {
    const WidthRange r = std::visit(
        model::Overloaded{
            [&](const model::ParagraphBlock& p) {
              WidthRange m = measure_inlines(context, p.inlines, style);
              const float indent = spacing(p.style.indent_px, z);
              return WidthRange{m.min + indent, m.max + indent};
            },
            [&](const model::HeadingBlock& h) {
              WidthRange m = measure_inlines(context, h.inlines, heading_style(style, h.level));
              const float indent = spacing(h.style.indent_px, z);
              return WidthRange{m.min + indent, m.max + indent};
            },
            [&](const model::ListBlock& l) {
              WidthRange m;
              for (const auto& item : l.items) {
                const WidthRange i = measure_blocks(context, item, style, depth + 1);
                m.min = std::max(m.min, i.min + 24 * z);
                m.max = std::max(m.max, i.max + 24 * z);
              }
              const RunStyle run = context.run_style(style);
              std::string marker = "\xe2\x80\xa2";
              if (const auto* n = std::get_if<model::NumberedList>(&l.kind)) {
                marker = std::to_string(uint64_t{n->start} + l.items.size() - 1) + ".";
              }
              const float w = sane_width(text_width(*context.fonts, run.face, marker, run.size));
              return WidthRange{std::max(m.min, w), std::max(m.max, w)};
            },
            [&](const model::QuoteBlock& q) {
              const WidthRange m = measure_blocks(context, q.blocks, style, depth + 1);
              return WidthRange{m.min + 14 * z, m.max + 14 * z};
            },
            [&](const model::PreBlock& pre) {
              model::TextStyle mono = style;
              mono.monospace = true;
              const model::TextInline t{pre.text, {}};
              const WidthRange m = measure_inlines(context, {model::Inline(t)}, mono);
              return WidthRange{m.max, m.max};
            },
            [&](const model::TableBlock& t) {
              const Grid grid = build_table_grid(t.rows);
              float sum_min = 0, sum_max = 0;
              for (const WidthRange& c : measure_columns(context, grid, style, depth)) {
                sum_min += c.min;
                sum_max += c.max;
              }
              if (auto fixed = fixed_width(t.width_px, z)) sum_max = std::max(sum_min, *fixed);
              return WidthRange{sum_min, sum_max};
            },
            [&](const model::RuleBlock&) { return WidthRange{}; },
            [&](const model::ContainerBlock& c) {
              const WidthRange m = measure_blocks(context, c.blocks, style, depth + 1);
              const float indent = spacing(c.style.indent_px, z);
              return WidthRange{m.min + indent, m.max + indent};
            },
        },
        static_cast<const model::Block::variant&>(block));
    result.min = std::max(result.min, r.min);
    result.max = std::max(result.max, r.max);
  }
  return result;
}

}  // namespace qm::render::layout
