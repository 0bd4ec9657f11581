#include "proof/suggest.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include "base/unicode.h"
#include "base/utf8.h"
#include "proof/char_classes.h"
#include "proof/edit_distance.h"
#include "proof/word_chars.h"
#include "proof/word_forms.h"

namespace qm::proof {

namespace {

constexpr uint32_t kNoRank = std::numeric_limits<uint32_t>::max();
// Words longer than this get only their own hash and their deletions: the full set of
// edit variants grows with the square of the length.
constexpr size_t kMaxVariantChars = 24;
constexpr size_t kMaxDistance = 2;
constexpr uint32_t kWrongFirstLetter = 5;
constexpr uint32_t kProperNameForLower = 6;

uint32_t saturating_add(uint32_t a, uint32_t b) {
  return a > kNoRank - b ? kNoRank : a + b;
}

struct Candidate {
  uint32_t score;
  uint32_t rank;
  size_t length_gap;
  std::string text;
};

class Search {
 public:
  Search(const Speller& speller, std::string_view query)
      : speller_(speller), dictionary_(*speller.dictionary), query_(query) {
    lowercase_chars(query, word_);
    case_ = case_class(query);
  }

  std::vector<std::string> run(size_t maximum);

 private:
  void add_hashes_of(std::u32string_view chars, bool with_deletions);
  std::vector<uint32_t> candidate_hashes();
  void score(std::string_view stored, bool proper_name);
  void add_splits();
  std::optional<uint32_t> split_part(std::u32string_view half, bool& common) const;
  bool offer(std::string text, uint32_t score, uint32_t rank);

  const Speller& speller_;
  const Dictionary& dictionary_;
  std::string_view query_;
  std::u32string word_;
  CaseClass case_;
  std::vector<uint32_t> hashes_;
  std::vector<uint32_t> prefix_;
  std::u32string chars_;
  std::set<std::string, std::less<>> offered_;
  std::vector<Candidate> candidates_;
};

// The hash of the characters and, when asked, of the characters less each position.
void Search::add_hashes_of(std::u32string_view chars, bool with_deletions) {
  prefix_.assign(1, kFnv1a32OffsetBasis);
  for (const char32_t c : chars) {
    prefix_.push_back(fnv1a_chars(std::u32string_view(&c, 1), prefix_.back()));
  }
  hashes_.push_back(prefix_.back());
  if (!with_deletions) return;
  for (size_t k = 0; k < chars.size(); ++k) {
    hashes_.push_back(fnv1a_chars(chars.substr(k + 1), prefix_[k]));
  }
}

std::vector<uint32_t> Search::candidate_hashes() {
  const std::u32string_view w(word_);
  const size_t m = w.size();
  add_hashes_of(w, true);
  if (m <= kMaxVariantChars) {
    std::u32string variant;
    for (size_t o = 0; o < m; ++o) {
      variant.assign(w);
      variant.erase(o, 1);
      add_hashes_of(variant, true);
    }
    for (size_t o = 0; o + 1 < m; ++o) {
      variant.assign(w);
      std::swap(variant[o], variant[o + 1]);
      add_hashes_of(variant, true);
    }
    for (char32_t c = U'a'; c <= U'z'; ++c) {
      for (size_t i = 0; i <= m; ++i) {
        variant.assign(w);
        variant.insert(i, 1, c);
        add_hashes_of(variant, true);
        if (i < m && w[i] != c) {
          variant.assign(w);
          variant[i] = c;
          add_hashes_of(variant, true);
        }
      }
    }
  }
  return std::move(hashes_);
}

bool Search::offer(std::string text, uint32_t score, uint32_t rank) {
  if (offered_.contains(text)) return false;
  const size_t length = base::count_scalars(text);
  const size_t m = word_.size();
  offered_.insert(text);
  candidates_.push_back({score, rank, length > m ? length - m : m - length, std::move(text)});
  return true;
}

void Search::score(std::string_view stored, bool proper_name) {
  const size_t m = word_.size();
  lowercase_chars(stored, chars_);
  const size_t n = chars_.size();
  if (m > kMaxListWordChars || n > kMaxListWordChars || n > m + kMaxDistance ||
      m > n + kMaxDistance) {
    return;
  }
  if (weighted_osa_distance(word_, chars_, kUnitCosts) > kMaxDistance) return;
  const std::optional<uint32_t> rank = dictionary_.rank(chars_to_text(chars_));
  uint32_t score = weighted_osa_distance(word_, chars_, kTypingCosts);
  if (rank) {
    const uint32_t bonus = 4 - std::min<uint32_t>(*rank / 250, 3);
    score = score > bonus ? score - bonus : 0;
  }
  if (word_[0] != chars_[0]) {
    const bool swapped = m >= 2 && n >= 2 && word_[0] == chars_[1] && word_[1] == chars_[0];
    if (!swapped) score = saturating_add(score, kWrongFirstLetter);
  }
  std::string shown;
  switch (case_) {
    case CaseClass::Lower:
      if (proper_name) score = saturating_add(score, kProperNameForLower);
      shown = stored;
      break;
    case CaseClass::Capitalized:
      shown = proper_name ? std::string(stored) : capitalize(stored);
      break;
    case CaseClass::Upper:
      shown = base::to_upper(stored);
      break;
    case CaseClass::Mixed:
      shown = stored;
      break;
  }
  if (shown == query_) return;
  offer(std::move(shown), score, rank.value_or(kNoRank));
}

// A half of a split word: its rank when it is a common word (setting `common`), or
// kNoRank when it is a known word of three or more letters; nothing otherwise.
std::optional<uint32_t> Search::split_part(std::u32string_view half, bool& common) const {
  const std::string text = chars_to_text(half);
  common = true;
  if (text == "a") return 0;
  if (half.size() >= 2) {
    if (const auto rank = dictionary_.rank(text)) return rank;
  }
  common = false;
  if (half.size() >= 3 &&
      (dictionary_.main_words.contains(text) || speller_.custom_words.contains(text))) {
    return kNoRank;
  }
  return std::nullopt;
}

void Search::add_splits() {
  const std::u32string_view w(word_);
  for (size_t i = 1; i < w.size(); ++i) {
    bool left_common = false;
    bool right_common = false;
    const auto left = split_part(w.substr(0, i), left_common);
    if (!left) continue;
    const auto right = split_part(w.substr(i), right_common);
    if (!right) continue;
    uint32_t rank = kNoRank;
    uint32_t score = 16;
    if (left_common && right_common) {
      rank = std::max(*left, *right);
      score = std::min<uint32_t>(rank / 250, 3) + 3;
    }
    std::string text = chars_to_text(w.substr(0, i)) + " " + chars_to_text(w.substr(i));
    if (case_ == CaseClass::Capitalized) {
      text = capitalize(text);
    } else if (case_ == CaseClass::Upper) {
      text = base::to_upper(text);
    }
    offer(std::move(text), score, rank);
  }
}

std::vector<std::string> Search::run(size_t maximum) {
  const std::vector<uint32_t> hashes = candidate_hashes();
  const DeletionIndex& index = dictionary_.deletion_index();
  // Hashes repeat (an inserted letter deleted again gives the word back); the words found
  // are made unique instead, which is cheaper than sorting the hashes.
  std::vector<uint32_t> words;
  for (const uint32_t hash : hashes) {
    for (const DeletionEntry& entry : index.find(hash)) words.push_back(entry.word);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  for (const uint32_t index_of_word : words) {
    const IndexedWord word = dictionary_.word_at(index_of_word);
    score(word.text, word.proper_name);
  }
  for (const std::string& custom : speller_.custom_words) {
    score(custom, any_char(custom, is_upper));
  }
  if (word_.size() >= 3 && word_.size() <= kMaxListWordChars) add_splits();
  std::stable_sort(candidates_.begin(), candidates_.end(),
                   [](const Candidate& a, const Candidate& b) {
                     if (a.score != b.score) return a.score < b.score;
                     if (a.rank != b.rank) return a.rank < b.rank;
                     if (a.length_gap != b.length_gap) return a.length_gap < b.length_gap;
                     return a.text < b.text;
                   });
  std::vector<std::string> texts;
  for (size_t i = 0; i < candidates_.size() && i < maximum; ++i) {
    texts.push_back(std::move(candidates_[i].text));
  }
  return texts;
}

std::string clean_query(std::string_view word) {
  std::string query = normalize_apostrophes(base::trim_white_space(word));
  const size_t first = query.find_first_not_of('\'');
  if (first == std::string::npos) return {};
  const size_t last = query.find_last_not_of('\'');
  return query.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> spell_suggest(const Speller& speller, std::string_view word,
                                       size_t limit) {
  const size_t maximum = std::min(limit, kMaxSuggestions);
  const std::string query = clean_query(word);
  if (maximum == 0 || query.empty() || base::count_scalars(query) > kMaxListWordChars) {
    return {};
  }
  return Search(speller, query).run(maximum);
}

}  // namespace qm::proof
