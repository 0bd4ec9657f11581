#include "proof/dictionary.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/unicode.h"
#include "proof/word_chars.h"
#include "proof/word_forms.h"
#include "proof/word_lists.h"

namespace qm::proof {

namespace {

// Misspellings that word lists carry as words.
constexpr std::array<std::string_view, 11> kMisspellings = {
    "belive",         "heighth",         "heighths",     "maintainance",
    "maintainances",  "occurence",       "occurences",   "questionniare",
    "questionniares", "responsiblities", "responsiblity"};

// Names that are right only with a capital; they move from the main words to the names.
constexpr std::array<std::string_view, 2> kCapitalOnly = {"september", "wednesday"};

constexpr int kBucketShift = 16;
constexpr int kPresenceBits = 24;

DeletionIndex build_deletion_index(const Dictionary& dictionary) {
  std::vector<DeletionEntry> index;
  index.reserve(dictionary.word_count() * 10);
  std::u32string chars;
  std::vector<uint32_t> prefix;
  for (size_t i = 0; i < dictionary.word_count(); ++i) {
    lowercase_chars(dictionary.word_at(i).text, chars);
    const auto word = static_cast<uint32_t>(i);
    // prefix[k] is the hash of the first k characters.
    prefix.assign(1, kFnv1a32OffsetBasis);
    for (const char32_t c : chars) {
      prefix.push_back(fnv1a_chars(std::u32string_view(&c, 1), prefix.back()));
    }
    index.push_back({prefix.back(), word});
    const std::u32string_view view(chars);
    for (size_t k = 0; k < chars.size(); ++k) {
      // Deleting any letter of a run of equal letters gives the same word.
      if (k > 0 && chars[k] == chars[k - 1]) continue;
      index.push_back({fnv1a_chars(view.substr(k + 1), prefix[k]), word});
    }
  }
  std::sort(index.begin(), index.end(), [](const DeletionEntry& a, const DeletionEntry& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.word < b.word;
  });
  index.erase(std::unique(index.begin(), index.end()), index.end());
  std::vector<uint32_t> starts((size_t{1} << (32 - kBucketShift)) + 1);
  size_t entry = 0;
  for (size_t bucket = 0; bucket + 1 < starts.size(); ++bucket) {
    starts[bucket] = static_cast<uint32_t>(entry);
    while (entry < index.size() && (index[entry].hash >> kBucketShift) == bucket) ++entry;
  }
  starts.back() = static_cast<uint32_t>(index.size());
  std::vector<uint64_t> present((size_t{1} << kPresenceBits) / 64);
  for (const DeletionEntry& e : index) {
    const uint32_t bit = e.hash >> (32 - kPresenceBits);
    present[bit / 64] |= uint64_t{1} << (bit % 64);
  }
  return {std::move(index), std::move(starts), std::move(present)};
}

}  // namespace

std::optional<uint32_t> Dictionary::rank(std::string_view lower_word) const {
  const auto it = frequency_rank.find(lower_word);
  if (it == frequency_rank.end()) return std::nullopt;
  return it->second;
}

IndexedWord Dictionary::word_at(size_t index) const {
  if (index < main_words.size()) return {main_words.word(index), false};
  index -= main_words.size();
  if (index < proper_names.size()) return {proper_names.word(index), true};
  return {};
}

std::span<const DeletionEntry> DeletionIndex::find(uint32_t hash) const {
  const uint32_t bit = hash >> (32 - kPresenceBits);
  if ((present[bit / 64] >> (bit % 64) & 1) == 0) return {};
  const size_t bucket = hash >> kBucketShift;
  const auto begin = entries.begin() + bucket_starts[bucket];
  const auto end = entries.begin() + bucket_starts[bucket + 1];
  const auto [first, last] = std::equal_range(
      begin, end, DeletionEntry{hash, 0},
      [](const DeletionEntry& a, const DeletionEntry& b) { return a.hash < b.hash; });
  return {first, last};
}

const DeletionIndex& Dictionary::deletion_index() const {
  std::call_once(index_once_, [this] { index_ = build_deletion_index(*this); });
  return index_;
}

std::unordered_map<std::string, uint32_t, Dictionary::Hash, std::equal_to<>> parse_frequency_list(
    std::string_view text) {
  std::unordered_map<std::string, uint32_t, Dictionary::Hash, std::equal_to<>> ranks;
  uint64_t number = 0;
  for_each_list_line(text, [&](std::string_view line) {
    const auto rank =
        static_cast<uint32_t>(std::min<uint64_t>(number, std::numeric_limits<uint32_t>::max()));
    ranks.try_emplace(base::to_lower(line), rank);
    ++number;
  });
  return ranks;
}

std::shared_ptr<const Dictionary> load_dictionaries(std::string_view main_list,
                                                    std::string_view proper_list,
                                                    std::string_view frequency_list) {
  auto dictionary = std::make_shared<Dictionary>();
  dictionary->proper_text.reserve(proper_list.size() + 24);
  dictionary->proper_text.append(proper_list);
  for (const std::string_view name : kCapitalOnly) {
    dictionary->proper_text += '\n';
    dictionary->proper_text += capitalize(name);
  }
  dictionary->frequency_rank = parse_frequency_list(frequency_list);
  dictionary->main_words = parse_word_list(main_list);
  dictionary->proper_names = parse_word_list(dictionary->proper_text);
  remove_words(dictionary->main_words, kMisspellings);
  remove_words(dictionary->main_words, kCapitalOnly);
  return dictionary;
}

std::shared_ptr<const Dictionary> shared_dictionary() {
  static const std::shared_ptr<const Dictionary> dictionary =
      load_dictionaries(main_word_list(), proper_name_list(), frequency_list());
  return dictionary;
}

}  // namespace qm::proof
