#include "compose/list_bindings.h"

#include <algorithm>
#include <limits>

#include "base/utf8.h"
#include "compose/list_numbering.h"
#include "model/doc_text.h"

namespace qm::compose {
namespace {

bool is_prefix(const BlockPath& prefix, const BlockPath& path) {
  return prefix.size() < path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

std::string preview_of(const ListBlock& list) {
  if (list.items.empty() || list.items.front().empty()) return {};
  const Block& first = list.items.front().front();
  std::string text;
  if (const auto* p = std::get_if<Block::Paragraph>(&first)) {
    model::inline_text(p->inlines, 0, text);
  } else if (const auto* h = std::get_if<Block::Heading>(&first)) {
    model::inline_text(h->inlines, 0, text);
  } else {
    text = model::blocks_plain_text({to_model(first)});
  }
  return std::string(base::truncate_scalars(text, kListPreviewChars));
}

void collect_lists(const BlockList& blocks, BlockPath& path, unsigned depth, uint64_t level,
                   std::optional<uint64_t> parent, std::vector<ListDescription>& out) {
  if (depth > kMaxNesting || out.size() >= kMaxListBindings) return;
  uint64_t e = 0;
  for (const Block& b : blocks) {
    path.push_back(e++);
    if (const auto* list = std::get_if<ListBlock>(&b)) {
      const auto* numbered = std::get_if<model::NumberedList>(&list->kind);
      const uint64_t index = out.size();
      out.push_back({path, preview_of(*list), level, list->items.size(),
                     numbered ? numbered->start : 1, numbered != nullptr, std::nullopt, parent});
      for (uint64_t i = 0; i < list->items.size(); ++i) {
        path.push_back(i);
        collect_lists(list->items[i], path, depth + 1, level + 1, index, out);
        path.pop_back();
      }
    } else if (const auto* q = std::get_if<QuoteBlock>(&b)) {
      collect_lists(q->blocks, path, depth + 1, level, parent, out);
    } else if (const auto* c = std::get_if<ContainerBlock>(&b)) {
      collect_lists(c->blocks, path, depth + 1, level, parent, out);
    } else if (const auto* t = std::get_if<TableBlock>(&b)) {
      for (uint64_t r = 0; r < t->rows.size(); ++r) {
        for (uint64_t k = 0; k < t->rows[r].size(); ++k) {
          path.push_back(r);
          path.push_back(k);
          collect_lists(t->rows[r][k].blocks, path, depth + 1, level, parent, out);
          path.resize(path.size() - 2);
        }
      }
    }
    path.pop_back();
  }
}

std::vector<ListFormatEntry> match(const std::vector<ListFormatEntry>& entries,
                                   const std::vector<ListDescription>& census,
                                   uint64_t list_count) {
  std::vector<ListFormatEntry> out;
  if (entries.empty()) return out;
  const uint64_t n = census.size();
  std::vector<bool> taken(n, false);
  for (const ListFormatEntry& entry : entries) {
    const uint64_t o = entry.ordinal;
    std::optional<uint64_t> m;
    if (o < n && census[o].numbered == entry.numbered && !taken[o] &&
        (n == list_count || census[o].preview == entry.key)) {
      m = o;
    } else if (!entry.key.empty()) {
      for (uint64_t k = 0; k < n; ++k) {
        if (taken[k] || census[k].numbered != entry.numbered || census[k].preview != entry.key) {
          continue;
        }
        const auto distance = [&](uint64_t x) { return x > o ? x - o : o - x; };
        if (!m || distance(k) < distance(*m)) m = k;
      }
    }
    if (!m) continue;
    taken[*m] = true;
    out.push_back({*m, census[*m].numbered, census[*m].preview, entry.levels});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.ordinal < b.ordinal; });
  return out;
}

bool suits(const model::ListFormat& format, bool numbered) {
  return std::holds_alternative<model::NumberFormat>(format) == numbered;
}

}  // namespace

std::vector<ListDescription> list_census(const ComposeWindow& window) {
  std::vector<ListDescription> out;
  BlockPath path;
  collect_lists(window.body.blocks, path, 0, 0, std::nullopt, out);
  return out;
}

std::vector<ListFormatEntry> match_list_formats(const ComposeWindow& window) {
  if (window.list_formats.empty()) return {};
  return match(window.list_formats, list_census(window), window.list_count);
}

std::vector<ListDescription> list_descriptions(const ComposeWindow& window) {
  std::vector<ListDescription> lists = list_census(window);
  if (window.list_formats.empty()) return lists;
  const auto bound = match(window.list_formats, lists, window.list_count);
  std::vector<const std::vector<model::ListFormat>*> own(lists.size(), nullptr);
  for (const auto& entry : bound) {
    if (!entry.levels.empty() && own[entry.ordinal] == nullptr) own[entry.ordinal] = &entry.levels;
  }
  for (size_t k = 0; k < lists.size(); ++k) {
    std::optional<model::ListFormat> format;
    if (own[k] != nullptr) {
      format = own[k]->front();
    } else {
      for (auto a = lists[k].parent; a; a = lists[*a].parent) {
        if (own[*a] == nullptr) continue;
        const uint64_t r = lists[k].level > lists[*a].level ? lists[k].level - lists[*a].level : 0;
        if (r < own[*a]->size()) {
          format = (*own[*a])[r];
          break;
        }
      }
    }
    if (format && suits(*format, lists[k].numbered)) lists[k].format = std::move(format);
  }
  return lists;
}

std::optional<model::ListFormat> current_list_format(const ComposeWindow& window) {
  const auto lists = list_descriptions(window);
  const BlockPath& caret = window.selection.focus.path;
  for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
    if (is_prefix(it->path, caret)) return it->format;
  }
  return std::nullopt;
}

uint64_t item_number(uint64_t start, uint64_t index) {
  return index > std::numeric_limits<uint64_t>::max() - start ? std::numeric_limits<uint64_t>::max()
                                                              : start + index;
}

std::vector<uint64_t> enclosing_item_numbers(const std::vector<ListDescription>& lists,
                                             size_t index) {
  std::vector<uint64_t> numbers;
  const BlockPath& path = lists[index].path;
  for (auto a = lists[index].parent; a; a = lists[*a].parent) {
    if (!lists[*a].numbered) continue;
    numbers.push_back(item_number(lists[*a].start, path[lists[*a].path.size()]));
  }
  std::reverse(numbers.begin(), numbers.end());
  return numbers;
}

std::vector<ListItemMarker> list_item_markers(const ComposeWindow& window) {
  const auto lists = list_descriptions(window);
  std::vector<ListItemMarker> markers;
  static constexpr std::string_view kGlyphs[] = {"\xE2\x80\xA2", "\xE2\x97\xA6", "\xE2\x96\xAA"};
  for (size_t q = 0; q < lists.size(); ++q) {
    if (!lists[q].format) continue;
    const auto enclosing = enclosing_item_numbers(lists, q);
    for (uint64_t i = 0; i < lists[q].item_count; ++i) {
      const uint64_t n = item_number(lists[q].start, i);
      markers.push_back(
          {lists[q].path, model::multilevel_label(*lists[q].format, n, enclosing), i,
           lists[q].numbered ? std::to_string(n) + "." : std::string(kGlyphs[lists[q].level % 3])});
    }
  }
  return markers;
}

bool set_list_levels(ComposeWindow& window, std::vector<model::ListFormat> levels, bool outermost) {
  refresh_list_formats(window);
  const auto lists = list_census(window);
  const BlockPath& caret = window.selection.focus.path;
  std::optional<size_t> target;
  for (size_t k = 0; k < lists.size(); ++k) {
    if (!is_prefix(lists[k].path, caret)) continue;
    target = k;
    if (outermost) break;
  }
  if (!target) return false;
  const ListDescription& list = lists[*target];
  auto& entries = window.list_formats;
  std::erase_if(entries, [&](const ListFormatEntry& e) {
    if (e.ordinal == *target) return true;
    return outermost && e.ordinal < lists.size() && is_prefix(list.path, lists[e.ordinal].path);
  });
  if (!levels.empty()) entries.push_back({*target, list.numbered, list.preview, std::move(levels)});
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.ordinal < b.ordinal; });
  if (entries.size() > kMaxListBindings) entries.resize(kMaxListBindings);
  window.list_count = lists.size();
  window.dirty = true;
  return true;
}

void refresh_list_formats(ComposeWindow& window) {
  if (window.list_formats.empty()) {
    window.list_count = 0;
    return;
  }
  const auto lists = list_census(window);
  window.list_formats = match(window.list_formats, lists, window.list_count);
  window.list_count = lists.size();
}

}  // namespace qm::compose
