#include "compose/surveys.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/utf8.h"
#include "compose/selection.h"
#include "compose/undo.h"
#include "html/doc_to_html.h"

namespace qm::compose {
namespace {

constexpr size_t kSummaryChars = 300;

bool is_word_char(char32_t c) {
  return base::is_alphanumeric(c) || c == U'\'' || c == U'-';
}

bool is_letter(char32_t c) {
  return (c < 0x80 && ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))) ||
         base::is_alphabetic(c);
}

bool ends_sentence(char32_t c) {
  return c == U'.' || c == U'!' || c == U'?';
}

bool continues_word(char32_t c) {
  return base::is_alphanumeric(c) || c == U'\'';
}

// Whether the atoms before `from` leave a sentence open for a capital.
bool sentence_starts_before(const std::vector<LeafAtom>& atoms, uint64_t from) {
  for (uint64_t i = from; i-- > 0;) {
    const LeafAtom& a = atoms[i];
    if (a.kind == LeafAtom::Kind::Image) return true;
    if (a.kind == LeafAtom::Kind::LineBreak || base::is_white_space(a.ch)) continue;
    return ends_sentence(a.ch);
  }
  return true;
}

char32_t changed(char32_t c, CaseMode mode, bool& sentence_start, bool inside_word) {
  switch (mode) {
    case CaseMode::Lower:
      return base::lower_char(c);
    case CaseMode::Upper:
      return base::upper_char(c);
    case CaseMode::Title:
      return inside_word ? base::lower_char(c) : base::upper_char(c);
    case CaseMode::Toggle:
      return base::is_uppercase(c) ? base::lower_char(c) : base::upper_char(c);
    case CaseMode::Sentence:
      if (is_letter(c)) {
        const char32_t out = sentence_start ? base::upper_char(c) : base::lower_char(c);
        sentence_start = false;
        return out;
      }
      if (ends_sentence(c)) sentence_start = true;
      return c;
  }
  return c;
}

}  // namespace

std::vector<BodyImage> body_images(const ComposeWindow& window) {
  std::vector<BodyImage> images;
  for (const BlockPath& path : collect_leaf_paths(window.body.blocks)) {
    const auto leaf = block_at_path(window.body.blocks, path);
    if (!leaf) continue;
    for (const LeafAtom& atom : leaf->atoms) {
      if (atom.kind != LeafAtom::Kind::Image) continue;
      const auto& image = atom_image(*leaf, atom);
      images.push_back({image.src, image.alt});
    }
  }
  return images;
}

std::vector<model::Color> body_text_colors(const ComposeWindow& window) {
  std::vector<model::Color> colors;
  for (const BlockPath& path : collect_leaf_paths(window.body.blocks)) {
    const auto leaf = block_at_path(window.body.blocks, path);
    if (!leaf) continue;
    for (const RunStyle& style : leaf->styles) {
      const auto& color = style.style.color;
      if (color && std::find(colors.begin(), colors.end(), *color) == colors.end()) {
        colors.push_back(*color);
      }
    }
  }
  return colors;
}

std::vector<DocPosition> table_positions(const ComposeWindow& window) {
  std::vector<DocPosition> positions;
  std::vector<BlockPath> seen;
  for (const BlockPath& path : collect_leaf_paths(window.body.blocks)) {
    if (path.empty()) continue;
    const ContainerRef c = innermost_container(window.body.blocks, parent_path(path));
    if (c.kind != ContainerKind::TableCell) continue;
    if (std::find(seen.begin(), seen.end(), c.path) != seen.end()) continue;
    seen.push_back(c.path);
    positions.push_back({path, 0});
  }
  return positions;
}

void select_word_at_cursor(ComposeWindow& window) {
  const DocPosition focus = window.selection.focus;
  const auto leaf = block_at_path(window.body.blocks, focus.path);
  if (!leaf) return;
  const std::u32string text = search_text_of_atoms(leaf->atoms);
  const uint64_t k = std::min<uint64_t>(focus.offset, text.size());
  uint64_t start = k;
  while (start > 0 && is_word_char(text[start - 1])) --start;
  uint64_t end = k;
  while (end < text.size() && is_word_char(text[end])) ++end;
  window.selection = {{focus.path, start}, {focus.path, end}};
}

void change_case(ComposeWindow& window, CaseMode mode) {
  normalize_after_edit(window);
  if (window.selection.collapsed()) select_word_at_cursor(window);
  const DocRange range = ordered(window.selection);
  for (const LeafSpan& span : leaf_spans_in_range(window.body.blocks, range.start, range.end)) {
    auto leaf = block_at_path(window.body.blocks, span.path);
    if (!leaf || leaf->kind == LeafKind::Rule) continue;
    const uint64_t to = std::min<uint64_t>(span.to, leaf->atoms.size());
    const uint64_t from = std::min(span.from, to);
    bool sentence_start = sentence_starts_before(leaf->atoms, from);
    bool inside_word = from > 0 && leaf->atoms[from - 1].kind == LeafAtom::Kind::Char &&
                       continues_word(leaf->atoms[from - 1].ch);
    for (uint64_t i = from; i < to; ++i) {
      LeafAtom& atom = leaf->atoms[i];
      if (atom.kind != LeafAtom::Kind::Char) {
        inside_word = false;
        continue;
      }
      const char32_t c = atom.ch;
      atom.ch = changed(c, mode, sentence_start, inside_word);
      inside_word = continues_word(c);
    }
    write_leaf(window.body.blocks, span.path, *leaf);
  }
  window.dirty = true;
}

void push_clipboard_entry(std::vector<ClipboardEntry>& history, ClipboardEntry entry) {
  history.push_back(std::move(entry));
  if (history.size() > kMaxClipboardEntries) history.erase(history.begin());
}

std::vector<ClipboardSummary> clipboard_item_summaries(const std::vector<ClipboardEntry>& entries) {
  std::vector<ClipboardSummary> summaries;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    std::string text;
    bool blank = false;
    for (size_t pos = 0; pos < it->text.size();) {
      const char32_t c = base::decode_utf8(it->text, pos);
      if (base::is_white_space(c)) {
        blank = !text.empty();
        continue;
      }
      if (blank) text += ' ';
      blank = false;
      base::append_utf8(text, c);
    }
    const std::string html = html::doc_to_html(it->fragment.doc);
    uint64_t pictures = 0;
    for (size_t at = html.find("<img"); at != std::string::npos; at = html.find("<img", at + 4)) {
      ++pictures;
    }
    summaries.push_back({std::string(base::truncate_scalars(text, kSummaryChars)), pictures});
  }
  return summaries;
}

}  // namespace qm::compose
