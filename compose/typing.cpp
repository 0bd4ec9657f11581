#include "compose/typing.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/utf8.h"
#include "compose/deleting.h"
#include "compose/list_structure.h"
#include "compose/range_text.h"
#include "compose/selection.h"
#include "compose/signature.h"
#include "compose/undo.h"

namespace qm::compose {
namespace {

bool is_dropped_control(char32_t c) {
  return c <= 0x08 || (c >= 0x0B && c <= 0x1F) || (c >= 0x7F && c <= 0x9F);
}

std::optional<RunStyle> style_of_atom(const LeafContent& leaf, uint64_t i) {
  if (i >= leaf.atoms.size() || leaf.atoms[i].style >= leaf.styles.size()) return std::nullopt;
  return leaf.styles[leaf.atoms[i].style];
}

RunStyle typed_run_style(const LeafContent& leaf, uint64_t m,
                         const std::optional<model::TextStyle>& given) {
  if (leaf.kind == LeafKind::Pre) return RunStyle{};
  const auto before = m > 0 ? style_of_atom(leaf, m - 1) : std::nullopt;
  const auto after = style_of_atom(leaf, m);
  const RunStyle base = before ? *before : after ? *after : RunStyle{};
  RunStyle run{given ? *given : base.style, std::nullopt};
  if (before && after && before->link && after->link && *before->link == *after->link) {
    run.link = base.link;
  }
  return run;
}

template <class B>
auto inlines_of(B& block) -> decltype(&std::get<Block::Paragraph>(block).inlines) {
  if (auto* p = std::get_if<Block::Paragraph>(&block)) return &p->inlines;
  if (auto* h = std::get_if<Block::Heading>(&block)) return &h->inlines;
  return nullptr;
}

// Whether inlines are in the form inlines_from_atoms writes and hold no link: no empty
// text, no two neighbouring texts of one style.
bool is_plain_runs(const std::vector<model::Inline>& inlines) {
  const model::TextInline* previous = nullptr;
  for (const auto& in : inlines) {
    if (std::holds_alternative<model::LinkInline>(in)) return false;
    const auto* text = std::get_if<model::TextInline>(&in);
    if (text != nullptr && (text->text.empty() || (previous && previous->style == text->style))) {
      return false;
    }
    previous = text;
  }
  return true;
}

uint64_t atom_count(const model::Inline& in) {
  const auto* text = std::get_if<model::TextInline>(&in);
  return text == nullptr ? 1 : base::count_scalars(text->text);
}

// The character style of an inline's atoms: a text's own, none for a break or picture.
model::TextStyle style_of(const model::Inline& in) {
  const auto* text = std::get_if<model::TextInline>(&in);
  return text == nullptr ? model::TextStyle{} : text->style;
}

// insert_text_at on a paragraph or heading whose inlines are plain runs, without taking
// the leaf apart, so that typing stays cheap in a long paragraph; the inlines come out as
// the general path writes them. None, with nothing changed, for any other leaf.
std::optional<DocPosition> insert_into_runs(BlockList& blocks, const DocPosition& position,
                                            std::string_view text,
                                            const std::optional<model::TextStyle>& given) {
  const Block* found = block_at(blocks, position.path);
  const auto* inlines = found == nullptr ? nullptr : inlines_of(*found);
  if (inlines == nullptr || !is_plain_runs(*inlines)) return std::nullopt;
  // The inline holding the atom before the position (`before`, with `before_start` its
  // first atom) and the one holding the atom after it.
  uint64_t m = position.offset;
  std::optional<size_t> before, after;
  uint64_t start = 0, before_start = 0;
  for (size_t i = 0; i < inlines->size(); ++i) {
    const uint64_t len = atom_count((*inlines)[i]);
    if (m > start && (m <= start + len || i + 1 == inlines->size())) {
      before = i;
      before_start = start;
      m = std::min(m, start + len);  // past the end: the end
    }
    if (m >= start && m < start + len) {
      after = i;
      break;
    }
    start += len;
  }
  if (inlines->empty()) m = 0;
  const model::TextStyle style = given    ? *given
                                 : before ? style_of((*inlines)[*before])
                                 : after  ? style_of((*inlines)[*after])
                                          : model::TextStyle{};
  const auto is_text_of_style = [&](std::optional<size_t> i) {
    const auto* t = i ? std::get_if<model::TextInline>(&(*inlines)[*i]) : nullptr;
    return t != nullptr && t->style == style;
  };
  const bool into_before = is_text_of_style(before);
  const bool into_after = !into_before && is_text_of_style(after);
  auto& target = *inlines_of(*edit_block_at(blocks, position.path));
  if (into_before) {
    auto& run = std::get<model::TextInline>(target[*before]).text;
    run.insert(base::truncate_scalars(run, m - before_start).size(), text);
  } else if (into_after) {  // the position is at the start of `after`
    std::get<model::TextInline>(target[*after]).text.insert(0, text);
  } else if (before && before == after) {
    auto& run = std::get<model::TextInline>(target[*before]);
    const size_t cut = base::truncate_scalars(run.text, m - before_start).size();
    model::TextInline right{run.text.substr(cut), run.style};
    run.text.resize(cut);
    const auto at = target.begin() + static_cast<std::ptrdiff_t>(*before) + 1;
    target.insert(at, {model::TextInline{std::string(text), style}, std::move(right)});
  } else {
    const size_t at = before ? *before + 1 : after.value_or(target.size());
    target.insert(target.begin() + static_cast<std::ptrdiff_t>(at),
                  model::TextInline{std::string(text), style});
  }
  return DocPosition{position.path, m + base::count_scalars(text)};
}

bool is_blank(std::string_view text) {
  return base::trim_white_space(text).empty();
}

}  // namespace

std::string clean_typed_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t chars = 0;
  for (size_t pos = 0; pos < text.size() && chars < kMaxTypedChars;) {
    char32_t c = base::decode_utf8(text, pos);
    if (c == U'\r') {
      if (pos < text.size() && text[pos] == '\n') ++pos;
      c = U'\n';
    }
    if (is_dropped_control(c)) continue;
    base::append_utf8(out, c);
    ++chars;
  }
  return out;
}

DocPosition insert_text_at(BlockList& blocks, const DocPosition& position, std::string_view text,
                           const std::optional<model::TextStyle>& style) {
  if (!text.empty()) {
    if (auto fast = insert_into_runs(blocks, position, text, style)) return *fast;
  }
  auto leaf = block_at_path(blocks, position.path);
  if (!leaf) return position;
  if (leaf->kind == LeafKind::Rule) {
    const BlockPath holder_path = parent_path(position.path);
    BlockList* holder = edit_block_list_at_path(blocks, holder_path);
    if (holder == nullptr) return position;
    const uint64_t at = std::min<uint64_t>(position.path.back() + 1, holder->size());
    holder->insert(at, empty_paragraph());
    return insert_text_at(blocks, {sibling_path(position.path, at), 0}, text, style);
  }
  const uint64_t m = std::min<uint64_t>(position.offset, leaf->atoms.size());
  const uint32_t index = intern_run_style(*leaf, typed_run_style(*leaf, m, style));
  const auto atoms = char_atoms(text, index);
  leaf->atoms.insert(leaf->atoms.begin() + static_cast<std::ptrdiff_t>(m), atoms.begin(),
                     atoms.end());
  write_leaf(blocks, position.path, *leaf);
  return {position.path, m + atoms.size()};
}

DocPosition split_block(BlockList& blocks, const DocPosition& position, bool split_items) {
  const BlockPath& p = position.path;
  auto leaf = block_at_path(blocks, p);
  if (!leaf) return position;
  const uint64_t n = leaf->atoms.size();
  const uint64_t h = std::min(position.offset, n);
  if (leaf->kind == LeafKind::Pre) {
    leaf->atoms.insert(leaf->atoms.begin() + static_cast<std::ptrdiff_t>(h),
                       LeafAtom::line_break(intern_run_style(*leaf, RunStyle{})));
    write_leaf(blocks, p, *leaf);
    return {p, h + 1};
  }
  const uint64_t l = p.back();
  const ContainerRef c = innermost_container(blocks, parent_path(p));
  if (split_items && c.kind == ContainerKind::ListItem && n == 0) {
    const Block* list_block = block_at(blocks, c.path);
    const auto* list = list_block == nullptr ? nullptr : std::get_if<ListBlock>(list_block);
    if (list != nullptr && c.item < list->items.size() && list->items[c.item].size() == 1) {
      const uint64_t k = leaf_index(blocks, p);
      if (!promote_list_item(blocks, p)) unwrap_list_items(blocks, c.path, c.item, c.item);
      const auto leaves = collect_leaf_paths(blocks);
      if (k >= leaves.size()) return {{}, 0};
      return {leaves[k], 0};
    }
  }
  const LeafContent tail = leaf_slice(*leaf, h, n);
  leaf->atoms.resize(h);
  write_leaf(blocks, p, *leaf);
  const Block& old = *block_at(blocks, p);
  Block fresh = empty_paragraph();
  if (const auto* para = std::get_if<Block::Paragraph>(&old)) {
    fresh = Block::Paragraph{para->style, inlines_from_atoms(tail)};
  } else if (const auto* heading = std::get_if<Block::Heading>(&old); heading && h < n) {
    fresh = Block::Heading{heading->level, heading->style, inlines_from_atoms(tail)};
  }
  if (split_items && c.kind == ContainerKind::ListItem) {
    auto& list = std::get<ListBlock>(*edit_block_at(blocks, c.path));
    BlockList& item = list.items[c.item];
    BlockList moved{std::move(fresh)};
    for (uint64_t i = l + 1; i < item.size(); ++i) moved.push_back(item[i]);
    item.erase(l + 1, item.size());
    const uint64_t at = std::min<uint64_t>(c.item + 1, list.items.size());
    list.items.insert(list.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(moved));
    return {child_path(c.path, {c.item + 1, 0}), 0};
  }
  BlockList& holder = *edit_block_list_at_path(blocks, parent_path(p));
  const uint64_t at = std::min<uint64_t>(l + 1, holder.size());
  holder.insert(at, std::move(fresh));
  return {sibling_path(p, l + 1), 0};
}

void insert_text(ComposeWindow& window, std::string_view text) {
  normalize_after_edit(window);
  delete_selection(window);
  const std::string t = clean_typed_text(text);
  const std::optional<model::TextStyle> style = std::move(window.pending_style);
  window.pending_style.reset();
  DocPosition p = window.selection.focus;
  size_t start = 0;
  for (bool first = true;; first = false) {
    const size_t end = t.find('\n', start);
    const std::string_view line = std::string_view(t).substr(
        start, end == std::string::npos ? std::string::npos : end - start);
    if (!first) p = split_block(window.body.blocks, p, true);
    if (!line.empty()) p = insert_text_at(window.body.blocks, p, line, style);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  window.selection = collapsed_selection(clamp_position(window.body.blocks, p));
  window.extra_ranges.clear();
  window.dirty = true;
  ++window.edit_count;
}

void type_text(ComposeWindow& window, std::string_view text) {
  const std::string_view preface =
      window.preface ? base::trim_white_space(*window.preface) : std::string_view{};
  const auto q = preface.empty() ? std::nullopt : quoted_original_start(window);
  const BlockPath& focus = window.selection.focus.path;
  if (!q || focus.empty() || focus[0] <= *q) {
    insert_text(window, text);
    return;
  }
  const std::string label(base::truncate_scalars(preface, kMaxPrefaceChars));
  normalize_after_edit(window);
  delete_selection(window);
  if (window.preface_resume && *window.preface_resume == window.selection.focus) {
    insert_text(window, text);
    window.preface_resume = window.selection.focus;
    return;
  }
  if (is_blank(text)) {
    insert_text(window, text);
    return;
  }
  const model::TextStyle style = char_style_at_cursor(window);
  const bool rich = window.format != model::BodyFormat::PlainText;
  if (rich) {
    model::TextStyle marker = style;
    marker.bold = true;
    marker.italic = true;
    window.pending_style = marker;
  }
  insert_text(window, "[" + label + "] ");
  if (rich) window.pending_style = style;
  insert_text(window, text);
  window.preface_resume = window.selection.focus;
}

}  // namespace qm::compose
