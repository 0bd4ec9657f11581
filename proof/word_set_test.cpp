#include "proof/word_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::proof {
namespace {

std::vector<std::string> words_of(const WordSet& set) {
  std::vector<std::string> out;
  for (size_t i = 0; i < set.size(); ++i) out.emplace_back(set.word(i));
  return out;
}

TEST(WordSet, ParsesLinesIntoSortedUniqueWords) {
  const std::string long_word(65, 'x');
  const std::string limit_word(64, 'y');
  const std::string text = "pear\r\n# a comment\r\n   \r\n  apple \r\nzebra\r\napple\r\n" +
                           long_word + "\r\n" + limit_word + "\r\n\xC3\xA9t\xC3\xA9\r\napp";
  const WordSet set = parse_word_list(text);
  EXPECT_EQ(words_of(set), (std::vector<std::string>{"app", "apple", "pear", limit_word, "zebra",
                                                     "\xC3\xA9t\xC3\xA9"}));
  // Spans point into the text itself.
  EXPECT_GE(set.word(0).data(), text.data());
  EXPECT_LT(set.word(0).data(), text.data() + text.size());
}

TEST(WordSet, LastLineWithoutLineFeedAndEmptyText) {
  EXPECT_EQ(words_of(parse_word_list("b\na")), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(parse_word_list("").size(), 0u);
  EXPECT_EQ(parse_word_list("\n\n").size(), 0u);
}

TEST(WordSet, ContainsIsExact) {
  const WordSet set = parse_word_list("hello\nhell\nhelp\n");
  EXPECT_TRUE(set.contains("hello"));
  EXPECT_TRUE(set.contains("hell"));
  EXPECT_FALSE(set.contains("Hello"));
  EXPECT_FALSE(set.contains("hello "));
  EXPECT_FALSE(set.contains("hel"));
  EXPECT_FALSE(set.contains(""));
  EXPECT_FALSE(set.contains("zzz"));
}

TEST(WordSet, RemovesListedWordsOnly) {
  WordSet set = parse_word_list("a\nb\nc\nd\n");
  const std::string_view gone[] = {"b", "x", "d", "b"};
  remove_words(set, gone);
  EXPECT_EQ(words_of(set), (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(set.contains("b"));
  EXPECT_TRUE(set.contains("c"));
}

}  // namespace
}  // namespace qm::proof
