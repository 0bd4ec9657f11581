#include "compose/body_text.h"

#include <algorithm>
#include <limits>

#include "base/unicode.h"
#include "compose/list_bindings.h"
#include "compose/list_numbering.h"
#include "model/doc_text.h"

namespace qm::compose {
namespace {

constexpr std::string_view kBulletMarker = "\xE2\x80\xA2 ";

// One list item whose first line is text line `line` of doc_plain_text.
struct ItemLine {
  size_t line = 0;
  BlockPath list;
  uint64_t item = 0;
};

// Counts the lines doc_text_lines writes for the blocks and notes where each list item's
// first line falls. Leaf-like blocks (paragraphs, headings, preformatted text, rules,
// tables) are counted by doc_text_lines itself; lists, quotes and containers are walked
// here with its depth rule.
void item_lines(const std::vector<model::Block>& blocks, unsigned depth, BlockPath& path,
                size_t& line, std::vector<ItemLine>& out) {
  if (depth > model::kMaxDocTextDepth) return;
  uint64_t e = 0;
  for (const model::Block& b : blocks) {
    path.push_back(e++);
    if (const auto* list = std::get_if<model::ListBlock>(&b)) {
      for (uint64_t i = 0; i < list->items.size(); ++i) {
        out.push_back({line, path, i});
        const size_t first = line;
        path.push_back(i);
        item_lines(list->items[i], depth + 1, path, line, out);
        path.pop_back();
        if (line == first) ++line;  // an empty item is one line
      }
    } else if (const auto* q = std::get_if<model::QuoteBlock>(&b)) {
      item_lines(q->blocks, depth + 1, path, line, out);
    } else if (const auto* c = std::get_if<model::ContainerBlock>(&b)) {
      item_lines(c->blocks, depth + 1, path, line, out);
    } else {
      std::vector<std::string> lines;
      model::doc_text_lines({b}, depth, lines);
      line += lines.size();
    }
    path.pop_back();
  }
}

// The marker doc_plain_text writes for an item (its numbers saturate at 32 bits).
std::string default_marker(const ListDescription& list, uint64_t item) {
  if (!list.numbered) return std::string(kBulletMarker);
  const uint64_t n =
      std::min<uint64_t>(uint64_t{list.start} + item, std::numeric_limits<uint32_t>::max());
  return std::to_string(n) + ". ";
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    const size_t lf = text.find('\n', start);
    lines.push_back(text.substr(start, lf == std::string_view::npos ? lf : lf - start));
    if (lf == std::string_view::npos) return lines;
    start = lf + 1;
  }
}

}  // namespace

std::string compose_body_text(const ComposeWindow& window) {
  const model::Doc doc = to_model(window.body);
  const std::string text = model::doc_plain_text(doc);
  const auto lists = list_descriptions(window);
  if (std::none_of(lists.begin(), lists.end(),
                   [](const auto& l) { return l.format.has_value(); })) {
    return text;
  }
  std::vector<ItemLine> items;
  BlockPath path;
  size_t line_count = 0;
  item_lines(doc.blocks, 0, path, line_count, items);
  auto lines = split_lines(text);
  std::vector<std::string> rewritten(lines.begin(), lines.end());
  std::vector<size_t> done(lines.size(), 0);  // bytes of each line already relabelled
  for (const ItemLine& at : items) {
    if (at.line >= rewritten.size()) continue;
    const auto it =
        std::lower_bound(lists.begin(), lists.end(), at.list,
                         [](const ListDescription& l, const BlockPath& p) { return l.path < p; });
    if (it == lists.end() || it->path != at.list) continue;
    const ListDescription& list = *it;
    const std::string marker = default_marker(list, at.item);
    std::string& line = rewritten[at.line];
    // An item whose first block is a list shares its first line with that list's first
    // item: the outer marker comes first, so each label goes after the ones before it.
    size_t from = done[at.line];
    if (from == 0) from = std::min(line.find_first_not_of(' '), line.size());
    const std::string_view rest = std::string_view(line).substr(from);
    const bool bare = rest == base::trim_end_white_space(marker);
    if (!rest.starts_with(marker) && !bare) continue;
    std::string label = marker;
    if (list.format) {
      label = model::multilevel_label(*list.format, item_number(list.start, at.item),
                                      enclosing_item_numbers(lists, it - lists.begin())) +
              " ";
    }
    line = line.substr(0, from) + label +
           std::string(rest.substr(std::min(rest.size(), marker.size())));
    done[at.line] = from + label.size();
  }
  std::string out;
  out.reserve(text.size() + 64);
  for (size_t i = 0; i < rewritten.size(); ++i) {
    if (i > 0) out += '\n';
    out += rewritten[i];
  }
  return out;
}

}  // namespace qm::compose
