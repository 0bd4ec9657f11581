#include "compose/char_format.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/unicode.h"
#include "compose/selection.h"
#include "compose/undo.h"

namespace qm::compose {
namespace {

constexpr std::array<float, 16> kSizeSteps{8,  9,  10, 11, 12, 14, 16, 18,
                                           20, 22, 24, 26, 28, 36, 48, 72};
constexpr float kMaxFontSize = 1638;

bool selection_is_empty(const ComposeWindow& window) {
  return window.selection.collapsed() && window.extra_ranges.empty();
}

bool is_character_not_space(const LeafAtom& atom) {
  return atom.kind == LeafAtom::Kind::Char && !base::is_white_space(atom.ch);
}

bool is_heading_at(const BlockList& blocks, const BlockPath& path) {
  const Block* b = block_at(blocks, path);
  return b != nullptr && std::holds_alternative<Block::Heading>(*b);
}

}  // namespace

void restyle_selection(ComposeWindow& window, const TextChange& change) {
  for (const DocRange& range : selection_ranges(window)) {
    for (const LeafSpan& span : leaf_spans_in_range(window.body.blocks, range.start, range.end)) {
      if (span.from >= span.to) continue;
      auto leaf = block_at_path(window.body.blocks, span.path);
      if (!leaf || leaf->kind == LeafKind::Pre || leaf->kind == LeafKind::Rule) continue;
      restyle_atoms(*leaf, span.from, span.to, [&](RunStyle& run) { change(run.style); });
      write_leaf(window.body.blocks, span.path, *leaf);
    }
  }
}

void apply_text_style(ComposeWindow& window, const TextChange& change) {
  normalize_after_edit(window);
  if (!selection_is_empty(window)) {
    restyle_selection(window, change);
    window.dirty = true;
    return;
  }
  model::TextStyle style = char_style_at_cursor(window);
  change(style);
  window.pending_style = style;
}

void apply_text_style_to_paragraphs(ComposeWindow& window, const TextChange& change) {
  normalize_after_edit(window);
  const DocSelection saved = window.selection;
  const std::vector<DocSelection> saved_extra = std::move(window.extra_ranges);
  window.extra_ranges.clear();
  const DocRange range = ordered(window.selection);
  window.selection = {{range.start.path, 0},
                      {range.end.path, leaf_len(window.body.blocks, range.end.path)}};
  normalize_after_edit(window);
  if (!window.selection.collapsed()) {
    restyle_selection(window, change);
    window.dirty = true;
  } else {
    model::TextStyle style = char_style_at_cursor(window);
    change(style);
    window.pending_style = style;
  }
  window.selection = saved;
  window.extra_ranges = saved_extra;
  normalize_after_edit(window);
}

bool text_flag(const model::TextStyle& style, TextFlag flag, bool in_heading) {
  switch (flag) {
    case TextFlag::Bold:
      return style.bold.value_or(in_heading);
    case TextFlag::Italic:
      return style.italic.value_or(false);
    case TextFlag::Underline:
      return style.underline.value_or(false);
    case TextFlag::Strike:
      return style.strike.value_or(false);
    case TextFlag::Superscript:
      return style.superscript.value_or(false);
    case TextFlag::Subscript:
      return style.subscript.value_or(false);
  }
  return false;
}

void write_text_flag(model::TextStyle& style, TextFlag flag, bool value) {
  switch (flag) {
    case TextFlag::Bold:
      style.bold = value;
      break;
    case TextFlag::Italic:
      style.italic = value;
      break;
    case TextFlag::Underline:
      style.underline = value;
      break;
    case TextFlag::Strike:
      style.strike = value;
      break;
    case TextFlag::Superscript:
      style.superscript = value;
      if (value) style.subscript = false;
      break;
    case TextFlag::Subscript:
      style.subscript = value;
      if (value) style.superscript = false;
      break;
  }
}

bool selection_has_flag(const ComposeWindow& window, TextFlag flag) {
  const BlockList& blocks = window.body.blocks;
  if (window.selection.collapsed()) {
    return text_flag(char_style_at_cursor(window), flag,
                     is_heading_at(blocks, window.selection.anchor.path));
  }
  bool seen = false;
  for (const DocRange& range : selection_ranges(window)) {
    for (const LeafSpan& span : leaf_spans_in_range(blocks, range.start, range.end)) {
      const auto leaf = block_at_path(blocks, span.path);
      if (!leaf) continue;
      const bool heading = leaf->kind == LeafKind::Heading;
      const uint64_t end = std::min<uint64_t>(span.to, leaf->atoms.size());
      for (uint64_t i = span.from; i < end; ++i) {
        const LeafAtom& atom = leaf->atoms[i];
        if (!is_character_not_space(atom)) continue;
        seen = true;
        if (!text_flag(atom_style(*leaf, atom).style, flag, heading)) return false;
      }
    }
  }
  return seen;
}

float base_font_size(const ComposeWindow& window) {
  return window.body.base.size_pt.value_or(12.0f);
}

float font_size_up(float size) {
  const float t = size + 0.01f;
  for (const float step : kSizeSteps) {
    if (step > t) return step;
  }
  return std::min(std::floor(size / 10.0f) * 10.0f + 10.0f, kMaxFontSize);
}

float font_size_down(float size) {
  if (size > 72.01f) return std::max(std::ceil(size / 10.0f) * 10.0f - 10.0f, 72.0f);
  const float t = size - 0.01f;
  for (auto it = kSizeSteps.rbegin(); it != kSizeSteps.rend(); ++it) {
    if (*it < t) return *it;
  }
  return std::max(size - 1.0f, 1.0f);
}

void clear_text_style(ComposeWindow& window) {
  apply_text_style(window, [](model::TextStyle& s) { s = {}; });
}

void set_font_family(ComposeWindow& window, std::string family) {
  apply_text_style(window, [&](model::TextStyle& s) { s.font_family = family; });
}

void set_font_size(ComposeWindow& window, float pt) {
  apply_text_style(window, [&](model::TextStyle& s) { s.size_pt = pt; });
}

void grow_font(ComposeWindow& window, float base_size) {
  apply_text_style(window, [&](model::TextStyle& s) {
    s.size_pt = font_size_up(s.size_pt.value_or(base_size));
  });
}

void shrink_font(ComposeWindow& window, float base_size) {
  apply_text_style(window, [&](model::TextStyle& s) {
    s.size_pt = font_size_down(s.size_pt.value_or(base_size));
  });
}

void set_text_color(ComposeWindow& window, std::optional<model::Color> color) {
  apply_text_style(window, [&](model::TextStyle& s) { s.color = color; });
}

void set_highlight(ComposeWindow& window, std::optional<model::Color> color) {
  apply_text_style(window, [&](model::TextStyle& s) { s.highlight = color; });
}

void set_text_flag(ComposeWindow& window, TextFlag flag, bool value) {
  apply_text_style(window, [&](model::TextStyle& s) { write_text_flag(s, flag, value); });
}

void apply_normal_text_style(ComposeWindow& window, std::optional<std::string> font,
                             model::Color color) {
  static const std::array<model::Color, 4> kStyleColors{
      model::color_from_rgb(0x0F4761), model::color_from_rgb(0x404040),
      model::color_from_rgb(0x595959), model::color_from_rgb(0x5A5A5A)};
  apply_text_style_to_paragraphs(window, [&](model::TextStyle& s) {
    s.size_pt.reset();
    s.monospace.reset();
    if (s.font_family && (*s.font_family == "Consolas" || s.font_family == font)) {
      s.font_family.reset();
    }
    if (s.color &&
        (std::find(kStyleColors.begin(), kStyleColors.end(), *s.color) != kStyleColors.end() ||
         *s.color == color)) {
      s.color.reset();
      s.italic.reset();
    }
  });
}

void apply_code_text_style(ComposeWindow& window) {
  apply_text_style_to_paragraphs(window, [](model::TextStyle& s) {
    s.monospace = true;
    s.font_family = "Consolas";
  });
}

void apply_title_text_style(ComposeWindow& window) {
  apply_text_style_to_paragraphs(window, [](model::TextStyle& s) { s.size_pt = 28; });
}

void apply_subtitle_text_style(ComposeWindow& window) {
  apply_text_style_to_paragraphs(window, [](model::TextStyle& s) {
    s.size_pt = 14;
    s.color = model::color_from_rgb(0x595959);
  });
}

void apply_quote_text_style(ComposeWindow& window) {
  apply_text_style_to_paragraphs(window, [](model::TextStyle& s) {
    s.italic = true;
    s.color = model::color_from_rgb(0x404040);
  });
}

void apply_intense_quote_text_style(ComposeWindow& window, model::Color color) {
  apply_text_style_to_paragraphs(window, [&](model::TextStyle& s) {
    s.italic = true;
    s.color = color;
  });
}

void apply_heading_text_style(ComposeWindow& window, std::optional<std::string> font,
                              std::optional<float> size, std::optional<bool> bold,
                              std::optional<bool> italic, std::optional<model::Color> color) {
  apply_text_style_to_paragraphs(window, [&](model::TextStyle& s) {
    s.font_family = font;
    if (!size) return;
    s.size_pt = size;
    s.bold = bold;
    s.italic = italic;
    s.color = color;
  });
}

void apply_custom_text_style(ComposeWindow& window, const model::TextStyle& style) {
  apply_text_style_to_paragraphs(window, [&](model::TextStyle& s) { s = style; });
}

uint64_t select_similar_formatting(ComposeWindow& window) {
  normalize_after_edit(window);
  const BlockList& blocks = window.body.blocks;
  const DocPosition start = ordered(window.selection).start;
  model::TextStyle reference;
  if (const auto leaf = block_at_path(blocks, start.path)) {
    const uint64_t n = leaf->atoms.size();
    if (n > 0) {
      const LeafAtom& atom = leaf->atoms[start.offset < n ? start.offset : n - 1];
      reference = atom_style(*leaf, atom).style;
    }
  }
  std::vector<DocSelection> ranges;
  for (const BlockPath& path : collect_leaf_paths(blocks)) {
    const auto leaf = block_at_path(blocks, path);
    if (!leaf) continue;
    const auto matches = [&](const LeafAtom& a) {
      return a.kind == LeafAtom::Kind::Char && a.style < leaf->styles.size() &&
             leaf->styles[a.style].style == reference;
    };
    for (uint64_t i = 0; i < leaf->atoms.size();) {
      if (!matches(leaf->atoms[i])) {
        ++i;
        continue;
      }
      uint64_t end = i;
      while (end < leaf->atoms.size() && matches(leaf->atoms[end])) ++end;
      ranges.push_back({{path, i}, {path, end}});
      i = end;
    }
  }
  if (ranges.empty()) return 0;
  window.selection = ranges.front();
  window.extra_ranges.assign(ranges.begin() + 1, ranges.end());
  window.pending_style.reset();
  return ranges.size();
}

bool apply_drop_cap(ComposeWindow& window, const BlockPath& path, std::string_view kind,
                    float base_size) {
  auto leaf = block_at_path(window.body.blocks, path);
  if (!leaf || (leaf->kind != LeafKind::Paragraph && leaf->kind != LeafKind::Heading)) {
    return false;
  }
  const auto it = std::find_if(leaf->atoms.begin(), leaf->atoms.end(), is_character_not_space);
  if (it == leaf->atoms.end()) return false;
  const auto i = static_cast<uint64_t>(it - leaf->atoms.begin());
  const bool remove = kind == "none";
  restyle_atoms(*leaf, i, i + 1, [&](RunStyle& run) {
    if (remove) {
      run.style.size_pt.reset();
      run.style.bold.reset();
    } else {
      run.style.size_pt = std::min(base_size * 3, kMaxFontSize);
      run.style.bold = true;
    }
  });
  write_leaf(window.body.blocks, path, *leaf);
  window.dirty = true;
  return true;
}

}  // namespace qm::compose
