#include "proof/word_check.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::proof {
namespace {

TEST(WordCheck, TokensWithTheBuiltInLists) {
  const Speller speller = new_speller();
  struct Case {
    std::string_view token;
    bool accepted;
  };
  const Case cases[] = {
      // Quotation marks and apostrophes around a word are not judged.
      {"\"hello\"", true},
      {"\xE2\x80\x9Chello\xE2\x80\x9D", true},
      {"'hello'", true},
      {"don\xE2\x80\x99t", true},
      {"\"helo\"", false},
      // No letter, a long word, one letter.
      {"1999", true},
      {"-", true},
      {"...", true},
      {std::string_view("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), true},
      {"x", true},
      {"I", true},
      {"\xC3\xA9", true},
      {"x'", true},
      // Case.
      {"Hello", true},
      {"NASA", true},
      {"September", true},
      {"september", false},
      {"Paris", true},
      {"paris", false},  // a name is looked up with its capital only
      {"PARIS", true},
      // Contractions and possessives.
      {"I'm", true},
      {"I'd", true},
      {"I'M", true},
      {"i'm", false},
      {"DoN't", false},
      {"Y'all", true},
      {"O'clock", true},
      {"can't", true},
      {"September's", true},
      {"NASA'S", true},
      {"Septembr's", false},
      {"cat's", true},
      {"catt's", false},
      {"'s", true},  // one letter once the apostrophe is trimmed
      // Pieces between full stops and hyphens.
      {"well.known", true},
      {"well-known", true},
      {"well\xE2\x80\x90known", true},
      {"U.S", true},
      {"well.knwon", false},
      {"--well--", true},
      // Numbers and addresses.
      {"3rd", true},
      {"A4", true},
      {"report.pdf", true},
      {"bob@example.com", true},
      {"helo", false},
      {"Helo", false},
      {"HELO", true},  // all capitals are not checked
  };
  for (const Case& c : cases) EXPECT_EQ(check_token(speller, c.token), c.accepted) << c.token;
}

TEST(WordCheck, OptionsTurnSkipsOff) {
  Speller speller = new_speller();
  speller.ignore_uppercase = false;
  speller.ignore_numbers = false;
  speller.ignore_internet = false;
  EXPECT_TRUE(check_token(speller, "HELLO"));
  EXPECT_FALSE(check_token(speller, "HELO"));
  EXPECT_FALSE(check_token(speller, "NASA"));
  EXPECT_FALSE(check_token(speller, "3rd"));  // looked up as written
  EXPECT_TRUE(check_token(speller, "A4"));    // one letter
  EXPECT_FALSE(check_token(speller, "zorblax.com"));
  EXPECT_FALSE(check_token(speller, "report.pdf"));  // "pdf" is no word
  EXPECT_TRUE(check_token(speller, "well.known"));
}

TEST(WordCheck, IgnoredAndCustomWords) {
  Speller speller = new_speller();
  EXPECT_FALSE(check_token(speller, "Zorblax"));
  speller.ignored_words.insert("zorblax");
  EXPECT_TRUE(check_token(speller, "Zorblax"));
  EXPECT_TRUE(check_token(speller, "ZorBlax"));

  speller = new_speller();
  add_custom_word(speller, "rock'n'roll");
  add_custom_word(speller, "co-op-ish");
  add_custom_word(speller, "Qwerk");
  EXPECT_TRUE(check_token(speller, "rock\xE2\x80\x99n\xE2\x80\x99roll"));
  EXPECT_TRUE(check_token(speller, "co-op-ish"));
  EXPECT_TRUE(check_token(speller, "QWERK"));
  EXPECT_FALSE(check_token(speller, "qwerk"));
  EXPECT_TRUE(check_token(speller, "Qwerk's"));
}

TEST(WordCheck, WordsAgainstTinyLists) {
  const Speller speller =
      new_speller(load_dictionaries("apple\nbob\n", "Bob\nMcKay\nLondon\n", ""));
  EXPECT_TRUE(check_word(speller, "apple"));
  EXPECT_TRUE(check_word(speller, "Apple"));
  EXPECT_FALSE(check_word(speller, "aPple"));
  EXPECT_TRUE(check_word(speller, "McKay"));  // a mixed-case word must be a name as written
  EXPECT_FALSE(check_word(speller, "mcKay"));
  EXPECT_TRUE(check_word(speller, "London"));
  EXPECT_FALSE(check_word(speller, "london"));
  EXPECT_TRUE(check_word(speller, ""));
  EXPECT_FALSE(check_contraction(speller, "apple's'", CaseClass::Lower));
  EXPECT_TRUE(check_contraction(speller, "London's", CaseClass::Capitalized));
  EXPECT_FALSE(check_contraction(speller, "'s", CaseClass::Lower));
}

}  // namespace
}  // namespace qm::proof
