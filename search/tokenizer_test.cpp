#include "search/tokenizer.h"

#include <gtest/gtest.h>

#include "search/fold.h"

namespace qm::search {
namespace {

std::string joined(std::string_view text) {
  std::string out;
  for (const auto& t : token_texts(text)) out += (out.empty() ? "" : "|") + t;
  return out;
}

TEST(Fold, LettersLoseCaseAccentsAndLigatures) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"Straße Ærø", "strasse aero"},
      {"Crème BRÛLÉE", "creme brulee"},
      {"ﬁle", "file"},
      {"İstanbul", "istanbul"},
      {"ΣΟΦΟΣ σοφος σοφός", "σοφοσ σοφοσ σοφοσ"},
      {"ǘ ά ᾧ ϓ", "u α ω ϒ"},
      {"Þorn Łódź Đak ħ ı ĳ ŧ ŀ", "thorn lodz dak h i ij t l"},
      {"ёлка ЁЛКА", "ёлка ёлка"},
      {"ABC xyz 123", "abc xyz 123"},
  };
  for (const auto& c : cases) EXPECT_EQ(fold_text(c.in), c.out) << c.in;
}

TEST(Fold, BaseLetterTableCoversExactlyTheDecomposableLowercaseLetters) {
  EXPECT_EQ(base_letter_count(), 385u);
}

TEST(Tokenize, SplitsOnEverythingButLettersAndDigits) {
  struct Case {
    std::string_view in, tokens;
  } cases[] = {
      {"", ""},
      {"!!! ... ---", ""},
      {"3.14", "3|14"},
      {"2024-05-01", "2024|05|01"},
      {"snake_case", "snake|case"},
      {"don't", "don|t"},
      {"x²", "x²"},
      {"ann@example.com", "ann|example|com"},
      {"東京タワー", "東|京|タ|ワ|ー"},
      {"Привет, мир", "привет|мир"},
      {"한국어 ภาษา", "한국어|ภาษา"},
      {"\xcc\x81"
       "cafe",
       "cafe"},
      {"a \xcc\x81", "a"},
      {"bad\xff"
       "byte",
       "bad|byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(c.in), c.tokens) << c.in;
}

TEST(Tokenize, RangesReferToTheInputText) {
  EXPECT_EQ(tokenize("abc漢字"), (std::vector<Token>{{"abc", 0, 3}, {"漢", 3, 6}, {"字", 6, 9}}));
  // A combining mark inside a word belongs to it, and its range covers the mark.
  EXPECT_EQ(tokenize("cafe\xcc\x81!"), (std::vector<Token>{{"cafe", 0, 6}}));
  EXPECT_EQ(tokenize("  Émile "), (std::vector<Token>{{"emile", 2, 8}}));
}

TEST(Tokenize, LongWordsKeepTheirFirst64Characters) {
  const std::string word(70, 'A');
  const auto tokens = tokenize(word + " b");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].text, std::string(64, 'a'));
  EXPECT_EQ(tokens[0].end, 70u);
}

struct CollectingSink final : TokenSink {
  size_t room = 0;
  std::vector<std::string> taken;
  bool accepts() override { return taken.size() < room; }
  void take(std::string_view folded) override { taken.emplace_back(folded); }
};

TEST(Tokenize, StreamingFormOffersTheSameTokensUntilTheSinkIsFull) {
  std::string scratch = "leftover";
  CollectingSink all;
  all.room = 100;
  tokenize_into("Ünïcode text, 東京 and more", scratch, all);
  EXPECT_EQ(all.taken, token_texts("Ünïcode text, 東京 and more"));
  EXPECT_TRUE(scratch.empty());
  CollectingSink two;
  two.room = 2;
  tokenize_into("one two three four", scratch, two);
  EXPECT_EQ(two.taken, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace qm::search
