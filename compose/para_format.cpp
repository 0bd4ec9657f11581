#include "compose/para_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/unicode.h"
#include "compose/char_format.h"
#include "compose/list_structure.h"
#include "compose/selection.h"
#include "compose/undo.h"
#include "model/doc_text.h"

namespace qm::compose {
namespace {

std::string text_of(const BlockList& blocks) {
  return model::blocks_plain_text(to_model(blocks));
}

std::string text_of(const Block& block) {
  return model::blocks_plain_text({to_model(block)});
}

// The trimmed text read as a number, or none (a not-a-number sorts as text).
std::optional<double> sort_number(std::string_view text) {
  std::string_view t = base::trim_white_space(text);
  if (t.size() >= 2 && t[0] == '+' && t[1] != '+' && t[1] != '-') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (error != std::errc() || end != t.data() + t.size() || std::isnan(value)) return std::nullopt;
  return value;
}

struct SortKey {
  std::optional<double> number;
  std::string text;  // lower case, for keys that are not numbers
};

SortKey sort_key(std::string_view text) {
  SortKey key{sort_number(text), {}};
  if (!key.number) key.text = base::to_lower(text);
  return key;
}

std::weak_ordering compare_keys(const SortKey& a, const SortKey& b, bool descending) {
  std::weak_ordering order = std::weak_ordering::equivalent;
  if (a.number && b.number) {
    order = *a.number < *b.number   ? std::weak_ordering::less
            : *b.number < *a.number ? std::weak_ordering::greater
                                    : std::weak_ordering::equivalent;
  } else if (a.number || b.number) {
    order = a.number ? std::weak_ordering::less : std::weak_ordering::greater;
  } else {
    order = a.text <=> b.text;
  }
  return descending ? 0 <=> order : order;
}

// Stable sort of values by their keys.
template <class T>
void sort_by_text(std::vector<T>& values, const std::vector<std::string>& texts, bool descending) {
  std::vector<size_t> order(values.size());
  std::vector<SortKey> keys;
  keys.reserve(texts.size());
  for (const auto& t : texts) keys.push_back(sort_key(t));
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return compare_keys(keys[a], keys[b], descending) < 0;
  });
  std::vector<T> sorted;
  sorted.reserve(values.size());
  for (const size_t i : order) sorted.push_back(std::move(values[i]));
  values = std::move(sorted);
}

// The paragraph style of the paragraph or heading at the path, for change.
model::ParaStyle* edit_para_style(BlockList& blocks, const BlockPath& path) {
  const Block* b = block_at(blocks, path);
  if (b == nullptr || !(std::holds_alternative<Block::Paragraph>(*b) ||
                        std::holds_alternative<Block::Heading>(*b))) {
    return nullptr;
  }
  Block& target = *edit_block_at(blocks, path);
  if (auto* p = std::get_if<Block::Paragraph>(&target)) return &p->style;
  return &std::get<Block::Heading>(target).style;
}

bool starts_with(const BlockPath& path, const BlockPath& prefix) {
  return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

}  // namespace

ParaChange line_spacing_change(float multiple) {
  return [=](model::ParaStyle& s) { s.line_height = multiple; };
}

ParaChange paragraph_spacing_change(std::optional<float> before_px, std::optional<float> after_px) {
  return [=](model::ParaStyle& s) {
    if (before_px) s.space_before_px = *before_px;
    if (after_px) s.space_after_px = *after_px;
  };
}

ParaChange alignment_change(model::Align align) {
  return [=](model::ParaStyle& s) { s.align = align; };
}

ParaChange reset_change() {
  return [](model::ParaStyle& s) { s = {}; };
}

ParaChange code_change() {
  return [](model::ParaStyle& s) {
    s.line_height = 1.0f;
    s.space_before_px = 0;
    s.space_after_px = 0;
    s.background = model::color_from_rgb(0xF2F2F2);
  };
}

ParaChange no_spacing_change() {
  return [](model::ParaStyle& s) {
    s.line_height = 1.0f;
    s.space_before_px = 0;
    s.space_after_px = 0;
  };
}

ParaChange quote_change() {
  return [](model::ParaStyle& s) { s.align = model::Align::Center; };
}

ParaChange intense_quote_change() {
  return [](model::ParaStyle& s) {
    s.align = model::Align::Center;
    s.indent_px = kIndentStepPx;
  };
}

ParaChange list_paragraph_change() {
  return [](model::ParaStyle& s) { s.indent_px = kIndentStepPx; };
}

ParaChange style_set_heading_change(model::Align align, bool shade, uint8_t level,
                                    model::Color color) {
  return [=](model::ParaStyle& s) {
    s.align = align;
    s.background = shade && level == 1 ? std::optional(color) : std::nullopt;
  };
}

ParaChange copy_change(const model::ParaStyle& style) {
  return [=](model::ParaStyle& s) { s = style; };
}

ParaChange shading_change(std::optional<model::Color> color) {
  return [=](model::ParaStyle& s) { s.background = color; };
}

ParaChange style_set_spacing_change(float after_pt, float multiple) {
  return [=](model::ParaStyle& s) {
    s.space_after_px = after_pt * 4.0f / 3.0f;
    s.line_height = multiple;
  };
}

void apply_para_style(ComposeWindow& window, const ParaChange& change) {
  for (const BlockPath& path : selected_block_paths(window)) {
    if (auto* style = edit_para_style(window.body.blocks, path)) change(*style);
  }
}

void apply_custom_para_style(ComposeWindow& window, const model::ParaStyle& style) {
  normalize_after_edit(window);
  apply_para_style(window, copy_change(style));
  window.dirty = true;
}

void set_paragraph_shading(ComposeWindow& window, std::optional<model::Color> color) {
  normalize_after_edit(window);
  apply_para_style(window, shading_change(color));
  window.dirty = true;
}

void apply_style_set_spacing(ComposeWindow& window, float after_pt, float multiple) {
  normalize_after_edit(window);
  const DocSelection saved = window.selection;
  const std::vector<DocSelection> saved_extra = std::move(window.extra_ranges);
  window.extra_ranges.clear();
  window.selection = {doc_start_position(window.body), doc_end_position(window.body)};
  normalize_after_edit(window);
  apply_para_style(window, style_set_spacing_change(after_pt, multiple));
  window.dirty = true;
  window.selection = saved;
  window.extra_ranges = saved_extra;
  normalize_after_edit(window);
}

void set_heading_level(ComposeWindow& window, bool to_heading, uint8_t level) {
  normalize_after_edit(window);
  const auto l = static_cast<uint8_t>(std::clamp<int>(level, 1, 6));
  for (const BlockPath& path : selected_block_paths(window)) {
    const Block* b = block_at(window.body.blocks, path);
    if (b == nullptr) continue;
    std::optional<Block> replacement;
    if (const auto* p = std::get_if<Block::Paragraph>(b)) {
      if (to_heading) replacement = Block::Heading{l, p->style, p->inlines};
    } else if (const auto* h = std::get_if<Block::Heading>(b)) {
      replacement = to_heading ? Block(Block::Heading{l, h->style, h->inlines})
                               : Block(Block::Paragraph{h->style, h->inlines});
    }
    if (replacement) {
      edit_block_list_at_path(window.body.blocks, parent_path(path))
          ->set(path.back(), std::move(*replacement));
    }
  }
  window.dirty = true;
}

void indent_paragraphs(ComposeWindow& window, bool increase, std::optional<uint32_t> target) {
  normalize_after_edit(window);
  const LeafIndices saved = selection_leaf_indices(window);
  BlockList& blocks = window.body.blocks;
  auto leaves = collect_leaf_paths(blocks);
  const DocRange range = ordered(window.selection);
  const auto number = [&](const BlockPath& p) -> std::optional<uint64_t> {
    const auto it = std::find(leaves.begin(), leaves.end(), p);
    if (it == leaves.end()) return std::nullopt;
    return static_cast<uint64_t>(it - leaves.begin());
  };
  const uint64_t c = number(range.start.path).value_or(0);
  const uint64_t e = std::max(c, number(range.end.path).value_or(c));
  std::vector<unsigned> depth;
  for (uint64_t k = c; k <= e && k < leaves.size(); ++k)
    depth.push_back(list_depth(blocks, leaves[k]));
  bool changed = false;
  for (uint64_t k = c; k <= e; ++k) {
    if (changed) {
      leaves = collect_leaf_paths(blocks);
      changed = false;
    }
    if (k >= leaves.size()) break;
    const BlockPath p = leaves[k];
    if (k - c >= depth.size() || list_depth(blocks, p) != depth[k - c]) continue;
    const ContainerRef container = innermost_container(blocks, parent_path(p));
    const auto indent = [&](const BlockPath& path) {
      if (auto* style = edit_para_style(blocks, path)) {
        const float step = increase ? kIndentStepPx : -kIndentStepPx;
        style->indent_px = std::min(std::max(style->indent_px + step, 0.0f), kMaxIndentPx);
      }
    };
    if (container.kind == ContainerKind::ListItem) {
      if (p.back() != 0) continue;
      if (target) {
        for (int step = 0; step < 18; ++step) {
          const auto now = collect_leaf_paths(blocks);
          if (k >= now.size()) break;
          const unsigned d = list_depth(blocks, now[k]);
          if (d == *target) break;
          const bool moved =
              d < *target ? demote_list_item(blocks, now[k]) : promote_list_item(blocks, now[k]);
          if (!moved) break;
        }
      } else if (increase) {
        if (!demote_list_item(blocks, p)) indent(p);
      } else {
        promote_list_item(blocks, p);
      }
      changed = true;
    } else if (!target) {
      indent(p);
    }
  }
  restore_selection_from_leaf_indices(window, saved);
  window.dirty = true;
}

bool apply_borders(ComposeWindow& window, bool before, bool add) {
  normalize_after_edit(window);
  LeafIndices saved = selection_leaf_indices(window);
  const DocRange range = ordered(window.selection);
  const BlockPath& path = before ? range.start.path : range.end.path;
  if (path.empty() || !path_resolves(window.body.blocks, path)) return false;
  const BlockPath holder_path = parent_path(path);
  const BlockList* holder = block_list_at_path(window.body.blocks, holder_path);
  if (holder == nullptr) return false;
  const uint64_t x = path.back();
  std::optional<uint64_t> neighbour;
  if (before && x > 0) neighbour = x - 1;
  if (!before && x + 1 < holder->size()) neighbour = x + 1;
  const bool is_rule = neighbour && std::holds_alternative<Block::Rule>((*holder)[*neighbour]);
  BlockList& list = *edit_block_list_at_path(window.body.blocks, holder_path);
  int shift = 0;
  if (add) {
    if (is_rule) return false;
    list.insert(before ? x : std::min<uint64_t>(x + 1, list.size()), Block::Rule{});
    shift = before ? 1 : 0;
  } else {
    if (!is_rule) return false;
    list.erase(*neighbour);
    shift = before ? -1 : 0;
  }
  const auto moved = [&](uint64_t n) {
    return shift < 0 ? (n > 0 ? n - 1 : 0) : n + static_cast<uint64_t>(shift);
  };
  saved.anchor_leaf = moved(saved.anchor_leaf);
  saved.focus_leaf = moved(saved.focus_leaf);
  restore_selection_from_leaf_indices(window, saved);
  window.dirty = true;
  return true;
}

bool set_table_border(ComposeWindow& window, bool on) {
  const BlockPath& focus = window.selection.focus.path;
  if (focus.empty()) return false;
  const ContainerRef c = innermost_container(window.body.blocks, parent_path(focus));
  if (c.kind != ContainerKind::TableCell) return false;
  const Block* b = block_at(window.body.blocks, c.path);
  const auto* table = b == nullptr ? nullptr : std::get_if<TableBlock>(b);
  if (table == nullptr || table->border == on) return false;
  std::get<TableBlock>(*edit_block_at(window.body.blocks, c.path)).border = on;
  window.dirty = true;
  return true;
}

TableCell* cell_at_focus(ComposeWindow& window) {
  const BlockPath& focus = window.selection.focus.path;
  if (focus.empty()) return nullptr;
  const ContainerRef c = innermost_container(window.body.blocks, parent_path(focus));
  if (c.kind != ContainerKind::TableCell) return nullptr;
  auto& table = std::get<TableBlock>(*edit_block_at(window.body.blocks, c.path));
  return &table.rows[c.row][c.cell];
}

void sort_selected_blocks(ComposeWindow& window, bool descending) {
  normalize_after_edit(window);
  const DocRange range = ordered(window.selection);
  const LeafIndices saved = selection_leaf_indices(window);
  const BlockPath& s = range.start.path;
  const BlockPath& e = range.end.path;
  if (s.empty()) return;
  BlockList& blocks = window.body.blocks;
  const ContainerRef cs = innermost_container(blocks, parent_path(s));
  const ContainerRef ce = e.empty() ? ContainerRef{ContainerKind::Invalid, {}, 0, 0, 0}
                                    : innermost_container(blocks, parent_path(e));
  if (cs.kind == ContainerKind::TableCell && ce.kind == ContainerKind::TableCell &&
      cs.path == ce.path) {
    auto& table = std::get<TableBlock>(*edit_block_at(blocks, cs.path));
    std::vector<std::string> texts;
    for (const auto& row : table.rows) texts.push_back(row.empty() ? "" : text_of(row[0].blocks));
    sort_by_text(table.rows, texts, descending);
  } else if (cs.kind == ContainerKind::ListItem && ce.kind == ContainerKind::ListItem &&
             cs.path == ce.path) {
    auto& list = std::get<ListBlock>(*edit_block_at(blocks, cs.path));
    std::vector<std::string> texts;
    for (const auto& item : list.items) texts.push_back(text_of(item));
    sort_by_text(list.items, texts, descending);
  } else {
    const BlockPath holder_path = parent_path(s);
    const uint64_t l = s.back();
    uint64_t m = l;
    if (e.size() > holder_path.size() && starts_with(e, holder_path)) {
      m = std::max(l, e[holder_path.size()]);
    }
    const BlockList* holder = block_list_at_path(blocks, holder_path);
    if (holder != nullptr && m < holder->size() && m - l + 1 >= 2) {
      std::vector<Block> part;
      std::vector<std::string> texts;
      for (uint64_t i = l; i <= m; ++i) {
        part.push_back((*holder)[i]);
        texts.push_back(text_of(part.back()));
      }
      sort_by_text(part, texts, descending);
      BlockList& list = *edit_block_list_at_path(blocks, holder_path);
      for (uint64_t i = l; i <= m; ++i) list.set(i, std::move(part[i - l]));
    }
  }
  const auto leaves = collect_leaf_paths(blocks);
  if (!leaves.empty()) {
    const uint64_t low =
        std::min<uint64_t>(std::min(saved.anchor_leaf, saved.focus_leaf), leaves.size() - 1);
    const uint64_t high =
        std::min<uint64_t>(std::max(saved.anchor_leaf, saved.focus_leaf), leaves.size() - 1);
    window.selection = {{leaves[low], 0}, {leaves[high], leaf_len(blocks, leaves[high])}};
  }
  normalize_after_edit(window);
  window.dirty = true;
}

std::weak_ordering compare_sort_texts(std::string_view a, std::string_view b, bool descending) {
  return compare_keys(sort_key(a), sort_key(b), descending);
}

void apply_format_painter(ComposeWindow& window) {
  if (window.selection.collapsed() || !window.painter) return;
  const FormatPainter painter = *window.painter;
  push_undo_snapshot(window);
  restyle_selection(window, [&](model::TextStyle& style) { style = painter.style; });
  apply_para_style(window, copy_change(painter.para));
  if (!painter.sticky) window.painter.reset();
  window.dirty = true;
}

}  // namespace qm::compose
