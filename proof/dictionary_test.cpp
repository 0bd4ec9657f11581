#include "proof/dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "proof/word_chars.h"

namespace qm::proof {
namespace {

// The sizes and ranks below are those of the lists in proof/data; regenerating the lists
// changes them.
constexpr size_t kMainWords = 112013;
constexpr size_t kProperNames = 32247;

TEST(Dictionary, BuiltInListsLoadWithTheirFixes) {
  const auto dictionary = shared_dictionary();
  EXPECT_EQ(dictionary->main_words.size(), kMainWords);
  EXPECT_EQ(dictionary->proper_names.size(), kProperNames);
  for (const std::string_view word : {"september", "wednesday", "occurence", "belive"}) {
    EXPECT_FALSE(dictionary->main_words.contains(word)) << word;
  }
  for (const std::string_view name : {"September", "Wednesday", "Monday", "January"}) {
    EXPECT_TRUE(dictionary->proper_names.contains(name)) << name;
  }
  for (const std::string_view word : {"march", "may", "august", "hello", "can't", "o'clock"}) {
    EXPECT_TRUE(dictionary->main_words.contains(word)) << word;
  }
  EXPECT_FALSE(dictionary->main_words.contains("Hello"));
  EXPECT_FALSE(dictionary->main_words.contains("i'm"));  // right only as "I'm"
  // No proper name is also a main word in lower case.
  for (size_t i = 0; i < dictionary->proper_names.size(); i += 97) {
    const std::string_view name = dictionary->proper_names.word(i);
    std::string lower(name);
    lower[0] = static_cast<char>(lower[0] + 32);
    EXPECT_FALSE(dictionary->main_words.contains(lower)) << name;
  }
}

TEST(Dictionary, FrequencyRanksOfTheBuiltInList) {
  const auto dictionary = shared_dictionary();
  EXPECT_EQ(dictionary->frequency_rank.size(), 1202u);
  EXPECT_EQ(dictionary->rank("the"), 0u);
  EXPECT_EQ(dictionary->rank("cream"), 1201u);  // the last line
  EXPECT_EQ(dictionary->rank("The"), std::nullopt);
  EXPECT_EQ(dictionary->rank("zebra"), std::nullopt);
  // Every ranked word is a main word.
  for (const auto& [word, rank] : dictionary->frequency_rank) {
    EXPECT_TRUE(dictionary->main_words.contains(word)) << word;
  }
}

TEST(Dictionary, WordIndicesRunOverMainWordsThenNames) {
  const auto dictionary = shared_dictionary();
  const IndexedWord last_main = dictionary->word_at(kMainWords - 1);
  EXPECT_EQ(last_main.text, dictionary->main_words.word(kMainWords - 1));
  EXPECT_FALSE(last_main.proper_name);
  const IndexedWord first_name = dictionary->word_at(kMainWords);
  EXPECT_EQ(first_name.text, "Aachen");
  EXPECT_TRUE(first_name.proper_name);
  EXPECT_EQ(dictionary->word_at(kMainWords + kProperNames).text, "");
}

TEST(Dictionary, FrequencyListParsing) {
  const auto ranks = parse_frequency_list("# top words\r\nthe\r\n\r\n  Of \r\nthe\r\nAND");
  EXPECT_EQ(ranks.size(), 3u);
  EXPECT_EQ(ranks.at("the"), 0u);
  EXPECT_EQ(ranks.at("of"), 1u);   // lower-cased; blank and comment lines take no number
  EXPECT_EQ(ranks.at("and"), 3u);  // the repeated "the" took number 2 and kept its rank 0
}

TEST(Dictionary, LoadsInjectedListsAndAddsTheCapitalOnlyNames) {
  const auto dictionary =
      load_dictionaries("september\nbelive\nbelieve\ncat\n", "Paris\n", "cat\nbelieve\n");
  EXPECT_EQ(dictionary->main_words.size(), 2u);  // believe, cat
  EXPECT_TRUE(dictionary->proper_names.contains("September"));
  EXPECT_TRUE(dictionary->proper_names.contains("Wednesday"));
  EXPECT_TRUE(dictionary->proper_names.contains("Paris"));
  EXPECT_EQ(dictionary->rank("believe"), 1u);
}

// Builds the index the slow way: every word and every one-character deletion of it.
std::vector<DeletionEntry> naive_index(const Dictionary& dictionary) {
  std::set<std::pair<uint32_t, uint32_t>> pairs;
  for (size_t i = 0; i < dictionary.word_count(); ++i) {
    const std::u32string chars = lowercase_chars(dictionary.word_at(i).text);
    pairs.insert({fnv1a_chars(chars), static_cast<uint32_t>(i)});
    for (size_t k = 0; k < chars.size(); ++k) {
      std::u32string shorter = chars;
      shorter.erase(k, 1);
      pairs.insert({fnv1a_chars(shorter), static_cast<uint32_t>(i)});
    }
  }
  std::vector<DeletionEntry> out;
  for (const auto& [hash, word] : pairs) out.push_back({hash, word});
  return out;
}

TEST(Dictionary, DeletionIndexHoldsEveryWordAndDeletion) {
  const auto dictionary = load_dictionaries("book\nbooks\nhello\nkeep\na\n", "Anna\nOtto\n", "");
  const DeletionIndex& index = dictionary->deletion_index();
  EXPECT_EQ(index.entries, naive_index(*dictionary));
  for (const DeletionEntry& entry : index.entries) {
    const auto found = index.find(entry.hash);
    EXPECT_NE(std::find(found.begin(), found.end(), entry), found.end());
    for (const DeletionEntry& other : found) EXPECT_EQ(other.hash, entry.hash);
  }
  EXPECT_TRUE(index.find(fnv1a_chars(std::u32string_view(U"zzzz"))).empty());
}

TEST(Dictionary, DeletionIndexIsBuiltOnceForConcurrentCallers) {
  const auto dictionary = load_dictionaries("alpha\nbeta\ngamma\n", "Delta\n", "");
  std::vector<const DeletionIndex*> seen(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] { seen[i] = &dictionary->deletion_index(); });
  }
  for (auto& t : threads) t.join();
  for (const auto* index : seen) {
    EXPECT_EQ(index, seen[0]);
    EXPECT_EQ(index->entries, naive_index(*dictionary));
  }
}

}  // namespace
}  // namespace qm::proof
