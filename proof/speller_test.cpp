#include "proof/speller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::proof {
namespace {

Speller tiny_speller() {
  return new_speller(load_dictionaries("hello\n", "", ""));
}

TEST(Speller, MadeWithEveryOptionOn) {
  const Speller speller = new_speller();
  EXPECT_TRUE(speller.ignore_uppercase);
  EXPECT_TRUE(speller.ignore_numbers);
  EXPECT_TRUE(speller.ignore_internet);
  EXPECT_TRUE(speller.flag_repeated);
  EXPECT_TRUE(speller.check_grammar);
  EXPECT_TRUE(speller.custom_words.empty());
  EXPECT_EQ(speller.dictionary, shared_dictionary());
}

TEST(Speller, AddsCustomWordsTrimmedAndNormalised) {
  Speller speller = tiny_speller();
  EXPECT_TRUE(add_custom_word(speller, "  Zorblax \t"));
  EXPECT_TRUE(add_custom_word(speller, "Zorblax"));
  EXPECT_EQ(speller.custom_words.size(), 1u);
  EXPECT_TRUE(speller.custom_words.contains("Zorblax"));
  EXPECT_TRUE(add_custom_word(speller, "rock\xE2\x80\x99n\xE2\x80\x99roll"));
  EXPECT_TRUE(speller.custom_words.contains("rock'n'roll"));
  EXPECT_TRUE(add_custom_word(speller, "x-ray"));
  EXPECT_TRUE(add_custom_word(speller, std::string(64, 'a')));
  for (const std::string& refused :
       {std::string("two words"), std::string(""), std::string("   "), std::string(65, 'a')}) {
    EXPECT_FALSE(add_custom_word(speller, refused)) << refused;
  }
  EXPECT_EQ(speller.custom_words.size(), 4u);
}

TEST(Speller, RefusesEveryWordOnceFull) {
  Speller speller = tiny_speller();
  for (size_t i = 0; i < kMaxCustomWords; ++i) {
    ASSERT_TRUE(add_custom_word(speller, "w" + std::to_string(i)));
  }
  EXPECT_FALSE(add_custom_word(speller, "another"));
  EXPECT_FALSE(add_custom_word(speller, "w1"));  // even one already held
  EXPECT_EQ(speller.custom_words.size(), kMaxCustomWords);
}

TEST(Speller, CustomWordLookupFollowsCase) {
  struct Case {
    std::string_view custom;
    std::string_view word;
    bool found;
  };
  const Case cases[] = {
      {"Zorblax", "Zorblax", true},  {"Zorblax", "ZORBLAX", true}, {"Zorblax", "zorblax", false},
      {"Zorblax", "zorBlax", false}, {"zorblax", "Zorblax", true}, {"zorblax", "ZORBLAX", true},
      {"zorblax", "zorblax", true},  {"McKay", "MCKAY", true},     {"McKay", "Mckay", false},
      {"McKay", "mckay", false},
  };
  for (const Case& c : cases) {
    Speller speller = tiny_speller();
    ASSERT_TRUE(add_custom_word(speller, c.custom));
    EXPECT_EQ(in_custom_words(speller, c.word), c.found) << c.custom << " / " << c.word;
  }
  EXPECT_FALSE(in_custom_words(tiny_speller(), "hello"));
}

TEST(Speller, OpenSpellerAddsTheUsersWordsToADefaultCopy) {
  const std::vector<std::string> words = {"Zorblax", "two words", "qux"};
  Speller first = open_speller(words);
  EXPECT_EQ(first.custom_words.size(), 2u);
  EXPECT_TRUE(first.custom_words.contains("qux"));
  first.check_grammar = false;
  add_custom_word(first, "extra");
  // Each speller starts from the same defaults, whatever was done to an earlier one.
  const Speller second = open_speller({});
  EXPECT_TRUE(second.custom_words.empty());
  EXPECT_TRUE(second.check_grammar);
  EXPECT_EQ(second.dictionary, first.dictionary);
}

}  // namespace
}  // namespace qm::proof
