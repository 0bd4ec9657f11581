#include <algorithm>
#include <cmath>
#include <limits>

#include "base/unicode.h"
#include "base/utf8.h"
#include "render/layout/layout_internal.h"

namespace qm::render::layout {
namespace {

constexpr size_t kMaxLinkNesting = 64;
constexpr float kMaxPictureSide = 20000;
constexpr std::string_view kObjectReplacement = "\xef\xbf\xbc";  // U+FFFC

float picture_side(const std::optional<float>& side) {
  if (!side || !std::isfinite(*side) || *side <= 0) return 0;
  return std::min(*side, kMaxPictureSide);
}

}  // namespace

void push_run(ParagraphText& text, std::string_view bytes, const RunStyle& style, bool in_link,
              uint64_t link, RunKind kind, uint64_t picture) {
  if (text.text.size() >= kMaxParagraphBytes || bytes.empty()) return;
  bytes = base::truncate_utf8(bytes, kMaxParagraphBytes - text.text.size());
  if (bytes.empty()) return;
  uint64_t style_index = text.styles.size();
  const size_t newest = text.styles.size();
  for (size_t i = newest; i > 0 && newest - i < 32; --i) {
    if (text.styles[i - 1] == style) {
      style_index = i - 1;
      break;
    }
  }
  if (style_index == text.styles.size()) text.styles.push_back(style);
  const uint64_t start = text.text.size();
  text.text.append(bytes);
  text.runs.push_back({in_link, link, kind, picture, start, text.text.size(), style_index});
}

void add_inlines(LayoutContext& context, const std::vector<model::Inline>& inlines,
                 const model::TextStyle& style, ParagraphText& text) {
  // Links nest to any depth in stored documents, so the walk keeps its own stack.
  struct Frame {
    const std::vector<model::Inline>* inlines;
    size_t next;
    std::optional<uint64_t> link;  // the innermost registered link
    size_t nesting;                // links entered
  };
  std::vector<Frame> stack{{&inlines, 0, std::nullopt, 0}};
  while (!stack.empty()) {
    if (text.text.size() > kMaxParagraphBytes - 1) return;
    Frame& frame = stack.back();
    if (frame.next >= frame.inlines->size()) {
      stack.pop_back();
      continue;
    }
    const model::Inline& item = (*frame.inlines)[frame.next++];
    const std::optional<uint64_t> link = frame.link;
    if (const auto* t = std::get_if<model::TextInline>(&item)) {
      model::TextStyle resolved = merge_text_style(style, t->style);
      if (link) {
        resolved.color = t->style.color.value_or(context.link_color);
        resolved.underline = t->style.underline.value_or(true);
      }
      push_run(text, t->text, context.run_style(resolved), link.has_value(), link.value_or(0),
               RunKind::Text, 0);
    } else if (const auto* l = std::get_if<model::LinkInline>(&item)) {
      std::optional<uint64_t> inner = link;
      if (frame.nesting < kMaxLinkNesting) {
        text.links.push_back(l->href);
        inner = text.links.size() - 1;
      }
      const size_t nesting = frame.nesting + 1;
      stack.push_back({&l->children, 0, inner, nesting});
    } else if (std::holds_alternative<model::LineBreakInline>(item)) {
      push_run(text, "\n", context.run_style(style), link.has_value(), link.value_or(0),
               RunKind::LineBreak, 0);
    } else if (const auto* image = std::get_if<model::ImageInline>(&item)) {
      if (kMaxParagraphBytes - text.text.size() < 3) continue;
      float w = picture_side(image->width), h = picture_side(image->height);
      if (w == 0 && h == 0) {
        w = h = 16;
      } else if (w == 0) {
        w = h;
      } else if (h == 0) {
        h = w;
      }
      text.images.push_back({image->src, image->alt, w * context.zoom, h * context.zoom});
      push_run(text, kObjectReplacement, context.run_style(style), link.has_value(),
               link.value_or(0), RunKind::Picture, text.images.size() - 1);
    }
  }
}

std::vector<Cluster> segment_paragraph(LayoutContext& context, const ParagraphText& text) {
  std::vector<Cluster> clusters;
  std::vector<uint64_t>& ends = context.grapheme_ends;
  const bool listed = context.segmenter.graphemes(text.text, ends);
  clusters.reserve((listed ? ends.size() : text.text.size()) + text.runs.size());
  const std::string_view all = text.text;
  uint32_t chars = 0;
  size_t next_end = 0;  // index into `ends`
  for (size_t r = 0; r < text.runs.size(); ++r) {
    const TextRun& run = text.runs[r];
    if (run.start > run.end || run.end > all.size() || run.style >= text.styles.size()) continue;
    const RunStyle& style = text.styles[run.style];
    if (run.kind == RunKind::Picture) {
      if (run.picture >= text.images.size()) continue;
      // Filled in place: a cluster built aside and copied in stalls on the copy.
      Cluster& c = clusters.emplace_back();
      c.kind = ClusterKind::Picture;
      c.break_class = 1;
      c.picture = static_cast<uint32_t>(run.picture);
      c.start = static_cast<uint32_t>(run.start);
      c.end = static_cast<uint32_t>(run.end);
      c.offset = chars;
      c.end_offset = ++chars;
      c.run = static_cast<uint32_t>(r);
      c.width = text.images[run.picture].width;
      continue;
    }
    // Cluster boundaries: those of the whole text inside the run, and the run's own ends.
    const float* ascii = context.ascii_advances(style.face, style.size).advance;
    while (next_end < ends.size() && ends[next_end] <= run.start) ++next_end;
    for (uint64_t start = run.start; start < run.end;) {
      uint64_t end = run.end;
      if (!listed) {
        // ASCII: one character a cluster, except CR LF within the run.
        end = start + 1;
        if (all[start] == '\r' && end < run.end && all[end] == '\n') ++end;
      } else {
        while (next_end < ends.size() && ends[next_end] <= start) ++next_end;
        if (next_end < ends.size() && ends[next_end] < run.end) end = ends[next_end];
      }
      const std::string_view bytes = all.substr(start, end - start);
      Cluster& c = clusters.emplace_back();
      c.start = static_cast<uint32_t>(start);
      c.end = static_cast<uint32_t>(end);
      c.run = static_cast<uint32_t>(r);
      c.offset = chars;
      start = end;
      const auto byte = static_cast<unsigned char>(bytes[0]);
      if (bytes.size() == 1 && byte < 0x80) {
        // One ASCII character: the common case, decided without decoding.
        c.end_offset = ++chars;
        if (run.kind == RunKind::LineBreak) {
          c.kind = ClusterKind::LineEnd;
        } else if (byte == '\t') {
          c.kind = ClusterKind::Tab;
        } else if (byte < 0x20 || byte == 0x7F) {
          c.kind = ClusterKind::LineEnd;
        } else {
          c.kind = byte == ' ' ? ClusterKind::Space : ClusterKind::Text;
          c.width = ascii[byte];
        }
        continue;
      }
      chars += static_cast<uint32_t>(base::count_scalars(bytes));
      c.end_offset = chars;
      size_t pos = 0;
      const char32_t first = base::decode_utf8(bytes, pos);
      if (run.kind == RunKind::LineBreak) {
        c.kind = ClusterKind::LineEnd;
      } else if (first == '\t') {
        c.kind = ClusterKind::Tab;
      } else if (first < 0x20 || (first >= 0x7F && first <= 0x9F) || first == 0x2028 ||
                 first == 0x2029) {
        c.kind = ClusterKind::LineEnd;
      } else {
        bool all_space = true;
        for (size_t p = 0; p < bytes.size() && all_space;) {
          const char32_t ch = base::decode_utf8(bytes, p);
          all_space = base::is_white_space(ch) && ch != 0xA0 && ch != 0x202F;
        }
        c.kind = all_space ? ClusterKind::Space : ClusterKind::Text;
        c.width = sane_width(text_width(*context.fonts, style.face, bytes, style.size));
      }
    }
  }

  std::vector<LineBreak>& breaks = context.line_breaks;
  context.segmenter.line_breaks(text.text, breaks);
  size_t i = 0;
  for (const LineBreak& b : breaks) {
    if (b.required) {
      while (i < clusters.size() && clusters[i].start < b.position) ++i;
      if (i < clusters.size()) clusters[i].break_class = 2;
    } else {
      while (i < clusters.size() && clusters[i].start < b.position) ++i;
      if (i < clusters.size() && clusters[i].start == b.position && clusters[i].break_class == 0) {
        clusters[i].break_class = 1;
      }
    }
  }
  for (size_t k = 0; k < clusters.size() && !text.images.empty(); ++k) {
    if (clusters[k].break_class != 0) continue;
    if (clusters[k].kind == ClusterKind::Picture ||
        (k > 0 && clusters[k - 1].kind == ClusterKind::Picture)) {
      clusters[k].break_class = 1;
    }
  }
  if (!clusters.empty()) clusters.front().break_class = 0;
  return clusters;
}

float tab_width(float position, float space_advance) {
  const float stop = 8 * space_advance;
  if (!(stop > 0) || !std::isfinite(stop) || !std::isfinite(position)) return 0;
  const float next = (std::floor(position / stop) + 1) * stop;
  return std::min(next - position, kMaxWidth);
}

std::vector<FittedLine> fit_lines(const ParagraphText& text, const std::vector<Cluster>& clusters,
                                  float width, bool wrap, uint64_t max_lines) {
  std::vector<FittedLine> lines;
  if (max_lines == 0) return lines;
  if (clusters.empty()) {
    lines.push_back({0, 0, false});
    return lines;
  }
  const float limit =
      std::isfinite(width) ? std::max(width, 0.0f) : std::numeric_limits<float>::max();
  size_t i = 0;
  while (i < clusters.size() && lines.size() < max_lines) {
    const size_t first = i;
    float sum = 0;
    std::optional<size_t> opportunity;
    bool ended = false;
    for (size_t j = first; j < clusters.size(); ++j) {
      const Cluster& c = clusters[j];
      if (j > first) {
        if (c.break_class == 2) {
          lines.push_back({first, j, true});
          i = j;
          ended = true;
          break;
        }
        if (c.break_class == 1) opportunity = j;
      }
      const float w = c.kind == ClusterKind::Tab
                          ? tab_width(sum, text.styles[text.runs[c.run].style].space_advance)
                          : c.width;
      if (wrap && c.kind != ClusterKind::Space && c.kind != ClusterKind::LineEnd && j > first &&
          sum + w > limit) {
        const size_t end = opportunity.value_or(j);
        lines.push_back({first, end, false});
        i = end;
        ended = true;
        break;
      }
      sum += w;
    }
    if (!ended) {
      lines.push_back({first, clusters.size(), false});
      i = clusters.size();
    }
  }
  return lines;
}

}  // namespace qm::render::layout
