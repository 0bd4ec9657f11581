#include "compose/range_text.h"

#include <algorithm>
#include <limits>

#include "base/unicode.h"
#include "base/utf8.h"
#include "compose/selection.h"

namespace qm::compose {
namespace {

void add(uint64_t& counter, uint64_t n) {
  counter = n > std::numeric_limits<uint64_t>::max() - counter
                ? std::numeric_limits<uint64_t>::max()
                : counter + n;
}

bool is_blank(std::string_view text) {
  return base::trim_white_space(text).empty();
}

void count_text(std::string_view t, WordCount& count) {
  if (is_blank(t)) return;
  add(count.paragraphs, 1);
  uint64_t words = 0, no_spaces = 0, with_spaces = 0, lines = 0;
  bool in_word = false;
  size_t line_start = 0;
  for (size_t pos = 0; pos < t.size();) {
    const size_t at = pos;
    const char32_t c = base::decode_utf8(t, pos);
    if (c == U'\n') {
      if (!is_blank(t.substr(line_start, at - line_start))) ++lines;
      line_start = pos;
    } else {
      ++with_spaces;
    }
    const bool space = base::is_white_space(c);
    if (!space) ++no_spaces;
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  if (!is_blank(t.substr(line_start))) ++lines;
  add(count.words, words);
  add(count.characters_no_spaces, no_spaces);
  add(count.characters_with_spaces, with_spaces);
  add(count.lines, lines);
}

}  // namespace

LeafContent leaf_slice(const LeafContent& leaf, uint64_t from, uint64_t to) {
  const uint64_t end = std::min<uint64_t>(to, leaf.atoms.size());
  const uint64_t start = std::min(from, end);
  LeafContent slice;
  slice.kind = leaf.kind;
  slice.styles = leaf.styles;
  slice.images = leaf.images;
  slice.atoms.assign(leaf.atoms.begin() + static_cast<std::ptrdiff_t>(start),
                     leaf.atoms.begin() + static_cast<std::ptrdiff_t>(end));
  return slice;
}

std::string range_text(const BlockList& blocks, const DocPosition& a, const DocPosition& b) {
  std::string text;
  bool first = true;
  for (const LeafSpan& span : leaf_spans_in_range(blocks, a, b)) {
    const auto leaf = block_at_path(blocks, span.path);
    if (!leaf) continue;
    if (!first) text.push_back('\n');
    first = false;
    text += atoms_text(leaf_slice(*leaf, span.from, span.to));
  }
  return text;
}

std::string selected_text(const ComposeWindow& window) {
  if (window.selection.collapsed()) return {};
  const DocRange range = ordered(window.selection);
  return range_text(window.body.blocks, range.start, range.end);
}

WordCount word_count(const ComposeWindow& window) {
  DocRange range = ordered(window.selection);
  if (window.selection.collapsed()) {
    range = {doc_start_position(window.body), doc_end_position(window.body)};
  }
  WordCount count;
  for (const LeafSpan& span : leaf_spans_in_range(window.body.blocks, range.start, range.end)) {
    const auto leaf = block_at_path(window.body.blocks, span.path);
    if (!leaf) continue;
    count_text(atoms_text(leaf_slice(*leaf, span.from, span.to)), count);
  }
  return count;
}

std::string_view trim_quotes(std::string_view text) {
  const auto is_quote = [](char c) { return c == '"' || c == '\''; };
  while (!text.empty() && is_quote(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_quote(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trim_quote_markers(std::string_view text) {
  while (true) {
    const std::string_view rest = base::trim_start_white_space(text);
    if (rest.empty() || rest.front() != '>') return rest;
    text = rest.substr(1);
  }
}

std::string_view trim_leading_digits(std::string_view text) {
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') text.remove_prefix(1);
  return text;
}

}  // namespace qm::compose
