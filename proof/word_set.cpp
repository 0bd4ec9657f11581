#include "proof/word_set.h"

#include <algorithm>
#include <limits>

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

}  // namespace

bool WordSet::contains(std::string_view word) const {
  const auto it = lower_bound_of(*this, word);
  return it != spans.end() && text.substr(it->start, it->end - it->start) == word;
}

WordSet parse_word_list(std::string_view text) {
  WordSet set;
  set.text = text;
  set.spans.reserve(text.size() / 8);
  constexpr size_t kMaxOffset = std::numeric_limits<uint32_t>::max();
  size_t line_start = 0;
  for (;;) {
    const size_t lf = text.find('\n', line_start);
    const size_t line_end = lf == std::string_view::npos ? text.size() : lf;
    const std::string_view line =
        base::trim_white_space(text.substr(line_start, line_end - line_start));
    if (!line.empty() && line.front() != '#') {
      const size_t start = static_cast<size_t>(line.data() - text.data());
      const size_t end = start + line.size();
      if (end <= kMaxOffset && base::count_scalars(line) <= kMaxListWordChars) {
        set.spans.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end)});
      }
    }
    if (lf == std::string_view::npos) break;
    line_start = lf + 1;
  }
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
  return set;
}

void remove_words(WordSet& set, std::span<const std::string_view> words) {
  for (const std::string_view word : words) {
    const auto it = lower_bound_of(set, word);
    if (it != set.spans.end() && set.word(static_cast<size_t>(it - set.spans.begin())) == word) {
      set.spans.erase(it);
    }
  }
}

}  // namespace qm::proof
