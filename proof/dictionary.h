#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "proof/word_set.h"

// The speller's built-in dictionary: the main word list, the proper names and the frequency
// ranks of the most common words, read-only once loaded and shared by every speller.
namespace qm::proof {

// One pair of the deletion index: the hash of a word's lower-case characters, or of those
// characters less one, and the word's index.
struct DeletionEntry {
  uint32_t hash;
  uint32_t word;
  friend bool operator==(const DeletionEntry&, const DeletionEntry&) = default;
};

// The pairs sorted by hash, then word, without repeats; a table of where each run of the
// hashes' top 16 bits starts keeps a lookup to a short search, and a bit per value of the
// top 24 bits answers most lookups of absent hashes (most of a search's) without one.
struct DeletionIndex {
  std::vector<DeletionEntry> entries;
  std::vector<uint32_t> bucket_starts;  // 65,537 offsets into entries
  std::vector<uint64_t> present;        // 2^24 bits

  // The entries of one hash.
  std::span<const DeletionEntry> find(uint32_t hash) const;
};

struct IndexedWord {
  std::string_view text;  // empty for an index beyond both sets
  bool proper_name = false;
};

struct Dictionary {
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::string proper_text;  // the proper-name list with the added names; spans point into it
  WordSet main_words;
  WordSet proper_names;
  std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> frequency_rank;

  Dictionary() = default;
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;

  // The rank of a lower-case word in the frequency list (0 is the most frequent).
  std::optional<uint32_t> rank(std::string_view lower_word) const;

  // Words are numbered over the main words first, then the proper names.
  IndexedWord word_at(size_t index) const;
  size_t word_count() const { return main_words.size() + proper_names.size(); }

  // The deletion index of the suggestion search, built on the first call (callers on
  // other threads wait for it).
  const DeletionIndex& deletion_index() const;

 private:
  mutable std::once_flag index_once_;
  mutable DeletionIndex index_;
};

// The frequency ranks of a list of one word a line, most frequent first: each word's
// lower-case form gets its line number among the words (0 first); a repeated word keeps its
// first rank.
std::unordered_map<std::string, uint32_t, Dictionary::Hash, std::equal_to<>> parse_frequency_list(
    std::string_view text);

// Builds a dictionary from three lists. The main list is used in place and must outlive the
// dictionary; the other two are copied. A few misspellings are taken out of the main list,
// and "September" and "Wednesday" are made proper names.
std::shared_ptr<const Dictionary> load_dictionaries(std::string_view main_list,
                                                    std::string_view proper_list,
                                                    std::string_view frequency_list);

// The dictionary of the compiled-in lists, loaded on the first call in the process (other
// callers wait for it) and shared from then on.
std::shared_ptr<const Dictionary> shared_dictionary();

}  // namespace qm::proof
