#include "proof/suggest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qm::proof {
namespace {

using Texts = std::vector<std::string>;

Speller tiny_speller() {
  return new_speller(
      load_dictionaries("cart\ncat\nhello\nhelp\nlot\nthe\nzebra\n", "Hans\n", "the\nlot\n"));
}

bool contains(const Texts& texts, std::string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(Suggest, UnusableInputGivesNothing) {
  const Speller speller = tiny_speller();
  EXPECT_EQ(spell_suggest(speller, "teh", 0), Texts{});
  EXPECT_EQ(spell_suggest(speller, "", 5), Texts{});
  EXPECT_EQ(spell_suggest(speller, " \t ", 5), Texts{});
  EXPECT_EQ(spell_suggest(speller, "'''", 5), Texts{});
  EXPECT_EQ(spell_suggest(speller, std::string(65, 'a'), 5), Texts{});
}

TEST(Suggest, TranspositionOfACommonWordComesFirstInTheWordsCase) {
  const Speller speller = tiny_speller();
  EXPECT_EQ(spell_suggest(speller, "teh", 1), Texts{"the"});
  EXPECT_EQ(spell_suggest(speller, "Teh", 1), Texts{"The"});
  EXPECT_EQ(spell_suggest(speller, "TEH", 1), Texts{"THE"});
  EXPECT_EQ(spell_suggest(speller, " 'teh' ", 1), Texts{"the"});
}

TEST(Suggest, NeverTheWordItselfButItsNeighbours) {
  const Speller speller = tiny_speller();
  const Texts texts = spell_suggest(speller, "cat", 5);
  EXPECT_FALSE(contains(texts, "cat"));
  EXPECT_TRUE(contains(texts, "cart"));
  EXPECT_EQ(spell_suggest(speller, "hello", 5)[0], "help");
}

TEST(Suggest, SplitsIntoTwoCommonWords) {
  const Speller speller = tiny_speller();
  // "a" counts as a common word; "lot" is ranked.
  EXPECT_EQ(spell_suggest(speller, "alot", 1), Texts{"a lot"});
  EXPECT_EQ(spell_suggest(speller, "Alot", 1), Texts{"A lot"});
  EXPECT_EQ(spell_suggest(speller, "ALOT", 1), Texts{"A LOT"});
  // Single letters other than "a" never make a split.
  EXPECT_FALSE(contains(spell_suggest(speller, "ithe", 10), "i the"));
}

TEST(Suggest, ProperNamesForLowerCaseWordsArePenalised) {
  Speller speller = tiny_speller();
  add_custom_word(speller, "Zorblax");
  add_custom_word(speller, "zorblaz");
  // x is next to c (6) but the name costs 6 more; z is no neighbour (10).
  EXPECT_EQ(spell_suggest(speller, "zorblac", 2), (Texts{"zorblaz", "Zorblax"}));
  EXPECT_EQ(spell_suggest(speller, "Zorblac", 2), (Texts{"Zorblax", "Zorblaz"}));
  EXPECT_EQ(spell_suggest(speller, "hans", 1), Texts{"Hans"});
}

TEST(Suggest, ApostrophesAreComparedNormalised) {
  const Speller speller = new_speller(load_dictionaries("don't\ndon\ndont\n", "", ""));
  const Texts texts = spell_suggest(speller, "don\xE2\x80\x99t", 5);
  EXPECT_FALSE(contains(texts, "don't"));
  EXPECT_TRUE(contains(texts, "dont"));
}

TEST(Suggest, LongWordsFindOneEditThroughDeletionsOnly) {
  static const std::string kMain = "abcdefghijklmnopqrstuvwxyz\n";
  const Speller speller = new_speller(load_dictionaries(kMain, "", ""));
  const std::string word = "abcdefghijklmnopqrstuvwxyz";
  struct Case {
    std::string query;
    bool found;
  };
  const Case cases[] = {
      {"abcdefghijklmnopqrstuvwxy", true},      // one deletion
      {"abcdefghijklmnopqrstuvwxyzq", true},    // one insertion
      {"abcdefghijklmnopqrstuvwxyq", true},     // one substitution
      {"abcedfghijklmnopqrstuvwxyz", true},     // one transposition
      {"abcdefghijklmnopqrstuvwxyzqq", false},  // two insertions
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contains(spell_suggest(speller, c.query, 5), word), c.found) << c.query;
  }
}

TEST(Suggest, NeverMoreThanSixtyFourAndOrderIsStable) {
  static const std::string kMain = [] {
    std::string text;
    for (char a = 'a'; a <= 'z'; ++a) {
      for (char b = 'a'; b <= 'z'; ++b) text += std::string{'q', a, b, '\n'};
    }
    return text;
  }();
  const Speller speller = new_speller(load_dictionaries(kMain, "", ""));
  const Texts texts = spell_suggest(speller, "qaa", 100);
  EXPECT_EQ(texts.size(), kMaxSuggestions);
  EXPECT_EQ(spell_suggest(speller, "qaa", 100), texts);
  // Neighbouring keys of "a" (6) come first; equal scores go by byte order.
  EXPECT_EQ(texts[0], "qaq");
  EXPECT_EQ(texts[1], "qas");
}

TEST(Suggest, BuiltInListsOrderByScoreThenRank) {
  const Speller speller = new_speller();
  // help (neighbouring key 6, ranked 327: bonus 3, so 3), hell (6, ranked 580: bonus 2, so
  // 4), hello (a doubled letter, 5), halo (vowel 8), held (10, ranked 947: bonus 1, so 9) and
  // helot (a missing letter, 9, unranked, so after held).
  EXPECT_EQ(spell_suggest(speller, "helo", 6),
            (Texts{"help", "hell", "hello", "halo", "held", "helot"}));
  EXPECT_EQ(spell_suggest(speller, "september", 1), Texts{"September"});
  EXPECT_EQ(spell_suggest(speller, "alot", 1), Texts{"a lot"});
  const Texts occurrence = spell_suggest(speller, "occurense", 5);
  EXPECT_EQ(occurrence[0], "occurrence");
  EXPECT_FALSE(contains(occurrence, "occurence"));
  EXPECT_EQ(spell_suggest(speller, "occurence", 1), Texts{"occurrence"});
}

// Typical typing errors: the intended word is among the first three suggestions.
TEST(Suggest, CommonMisspellingsOfferTheIntendedWord) {
  const Speller speller = new_speller();
  struct Case {
    std::string_view typed, intended;
  };
  const Case cases[] = {
      // Transpositions.
      {"teh", "the"},
      {"recieve", "receive"},
      {"wierd", "weird"},
      {"freind", "friend"},
      {"thier", "their"},
      {"becuase", "because"},
      {"taht", "that"},
      {"adn", "and"},
      {"hte", "the"},
      {"pepole", "people"},
      // Doubled letters.
      {"occured", "occurred"},
      {"begining", "beginning"},
      {"accomodate", "accommodate"},
      {"untill", "until"},
      {"realy", "really"},
      {"comming", "coming"},
      {"writting", "writing"},
      {"embarass", "embarrass"},
      {"neccessary", "necessary"},
      {"tommorow", "tomorrow"},
      {"adress", "address"},
      // Missing letters.
      {"goverment", "government"},
      {"enviroment", "environment"},
      {"libary", "library"},
      {"wich", "which"},
      {"becaus", "because"},
      {"tomorow", "tomorrow"},
      {"probly", "probably"},
      {"intresting", "interesting"},
      {"seperate", "separate"},
      {"definately", "definitely"},
      // Words run together.
      {"alot", "a lot"},
      {"infact", "in fact"},
      {"eachother", "each other"},
      {"atleast", "at least"},
      {"aswell", "as well"},
  };
  for (const Case& c : cases) {
    const Texts texts = spell_suggest(speller, c.typed, 3);
    EXPECT_TRUE(contains(texts, c.intended))
        << c.typed << " gave " << ::testing::PrintToString(texts);
  }
}

}  // namespace
}  // namespace qm::proof
