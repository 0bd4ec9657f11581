#include "proof/word_set.h"

#include <algorithm>
#include <limits>

#include "base/fnv.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::proof {

namespace {

// The first span whose word is not less than `word`.
std::vector<WordSet::Span>::const_iterator lower_bound_of(const WordSet& set,
                                                          std::string_view word) {
  return std::lower_bound(set.spans.begin(), set.spans.end(), word,
                          [&](const WordSet::Span& span, std::string_view key) {
                            return set.text.substr(span.start, span.end - span.start) < key;
                          });
}

size_t slot_of(std::string_view word, size_t mask) {
  const uint64_t hash = base::fnv1a64(word);
  return static_cast<size_t>(hash ^ (hash >> 29)) & mask;  // fold the better-mixed high bits in
}

}  // namespace

bool WordSet::contains(std::string_view word) const {
  if (slots.empty()) return false;
  const size_t mask = slots.size() - 1;
  for (size_t slot = slot_of(word, mask);; slot = (slot + 1) & mask) {
    const uint32_t entry = slots[slot];
    if (entry == 0) return false;
    const Span& span = spans[entry - 1];
    if (span.end - span.start == word.size() && text.compare(span.start, word.size(), word) == 0) {
      return true;
    }
  }
}

void index_words(WordSet& set) {
  size_t size = 16;
  while (size < set.spans.size() * 2) size *= 2;  // at most half full
  set.slots.assign(size, 0);
  const size_t mask = size - 1;
  for (size_t i = 0; i < set.spans.size(); ++i) {
    size_t slot = slot_of(set.word(i), mask);
    while (set.slots[slot] != 0) slot = (slot + 1) & mask;
    set.slots[slot] = static_cast<uint32_t>(i + 1);
  }
}

void for_each_list_line(std::string_view text, const std::function<void(std::string_view)>& visit) {
  size_t line_start = 0;
  for (;;) {
    const size_t lf = text.find('\n', line_start);
    const size_t line_end = lf == std::string_view::npos ? text.size() : lf;
    const std::string_view line =
        base::trim_white_space(text.substr(line_start, line_end - line_start));
    if (!line.empty() && line.front() != '#') visit(line);
    if (lf == std::string_view::npos) return;
    line_start = lf + 1;
  }
}

WordSet parse_word_list(std::string_view text) {
  WordSet set;
  set.text = text;
  set.spans.reserve(text.size() / 8);
  constexpr size_t kMaxOffset = std::numeric_limits<uint32_t>::max();
  for_each_list_line(text, [&](std::string_view line) {
    const size_t start = static_cast<size_t>(line.data() - text.data());
    const size_t end = start + line.size();
    if (end <= kMaxOffset && base::count_scalars(line) <= kMaxListWordChars) {
      set.spans.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end)});
    }
  });
  const auto less = [&](const WordSet::Span& a, const WordSet::Span& b) {
    return text.substr(a.start, a.end - a.start) < text.substr(b.start, b.end - b.start);
  };
  // The compiled-in lists arrive sorted; checking first spares the sort.
  if (!std::is_sorted(set.spans.begin(), set.spans.end(), less)) {
    std::stable_sort(set.spans.begin(), set.spans.end(), less);
  }
  const auto equal = [&](const WordSet::Span& a, const WordSet::Span& b) {
    return text.substr(a.start, a.end - a.start) == text.substr(b.start, b.end - b.start);
  };
  set.spans.erase(std::unique(set.spans.begin(), set.spans.end(), equal), set.spans.end());
  set.spans.shrink_to_fit();
  index_words(set);
  return set;
}

void remove_words(WordSet& set, std::span<const std::string_view> words) {
  bool removed = false;
  for (const std::string_view word : words) {
    const auto it = lower_bound_of(set, word);
    if (it != set.spans.end() && set.word(static_cast<size_t>(it - set.spans.begin())) == word) {
      set.spans.erase(it);
      removed = true;
    }
  }
  if (removed) index_words(set);
}

}  // namespace qm::proof
