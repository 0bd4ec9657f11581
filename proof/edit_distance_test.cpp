#include "proof/edit_distance.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::proof {
namespace {

uint32_t distance(std::u32string_view from, std::u32string_view to, const EditCosts& costs) {
  return weighted_osa_distance(from, to, costs);
}

TEST(EditDistance, UnitCostsCountEdits) {
  struct Case {
    std::u32string_view from, to;
    uint32_t expected;
  };
  const Case cases[] = {
      {U"form", U"from", 1},  // one transposition
      {U"abc", U"ca", 3},     // no substring is edited twice
      {U"", U"abc", 3},      {U"abc", U"", 3},  {U"", U"", 0},         {U"kitten", U"sitting", 3},
      {U"same", U"same", 0}, {U"ab", U"ba", 1}, {U"abcd", U"badc", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(distance(c.from, c.to, kUnitCosts), c.expected)
        << std::string(c.from.begin(), c.from.end()) << " -> "
        << std::string(c.to.begin(), c.to.end());
  }
}

TEST(EditDistance, TypingCostsPriceKeyboardErrors) {
  struct Case {
    std::u32string_view from, to;
    uint32_t expected;
  };
  const Case cases[] = {
      {U"teh", U"the", 5},      // swap
      {U"helo", U"hello", 5},   // a doubled letter typed once
      {U"hello", U"helo", 5},   // a doubled letter deleted
      {U"hellp", U"hello", 6},  // p and o are neighbours
      {U"hallo", U"hello", 8},  // vowel for vowel
      {U"hxllo", U"hello", 10},
      {U"helo", U"help", 6},
      {U"cat", U"cart", 9},            // a missing letter
      {U"cart", U"cat", 10},           // an extra letter
      {U"\u00E9t\u00E9", U"ete", 20},  // accented letters are neither keys nor vowels
  };
  for (const Case& c : cases) {
    EXPECT_EQ(distance(c.from, c.to, kTypingCosts), c.expected)
        << std::string(c.from.begin(), c.from.end()) << " -> "
        << std::string(c.to.begin(), c.to.end());
  }
}

TEST(EditDistance, KeyboardNeighbours) {
  const std::pair<char32_t, char32_t> adjacent[] = {
      {U'q', U'w'}, {U's', U'e'}, {U'z', U's'}, {U'g', U'b'}, {U'm', U'k'},
      {U'p', U'l'}, {U's', U'w'}, {U's', U'x'}, {U'a', U'z'}, {U'o', U'p'}};
  for (const auto& [a, b] : adjacent) {
    EXPECT_TRUE(keys_adjacent(a, b)) << char(a) << char(b);
    EXPECT_TRUE(keys_adjacent(b, a)) << char(b) << char(a);
  }
  const std::pair<char32_t, char32_t> apart[] = {
      {U'q', U'z'}, {U'a', U'e'}, {U'q', U's'}, {U'a', U'a'}, {U'p', U'm'},
      {U's', U'c'}, {U'l', U'm'}, {U'A', U'S'}, {0xE9, U'e'}, {U'1', U'2'}};
  for (const auto& [a, b] : apart) {
    EXPECT_FALSE(keys_adjacent(a, b)) << int(a) << " " << int(b);
    EXPECT_FALSE(keys_adjacent(b, a)) << int(b) << " " << int(a);
  }
}

}  // namespace
}  // namespace qm::proof
