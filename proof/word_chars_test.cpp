#include "proof/word_chars.h"

#include <gtest/gtest.h>

namespace qm::proof {
namespace {

TEST(WordChars, FnvOverLittleEndianCodePoints) {
  EXPECT_EQ(fnv1a_chars(std::u32string_view()), 2166136261u);
  EXPECT_EQ(fnv1a_chars(std::u32string_view(U"abc")), 4070381781u);
  // Hashing in pieces gives the hash of the whole.
  const std::u32string_view whole = U"h\u00E9llo\U0001F600";
  EXPECT_EQ(fnv1a_chars(whole.substr(3), fnv1a_chars(whole.substr(0, 3))), fnv1a_chars(whole));
  EXPECT_NE(fnv1a_chars(std::u32string_view(U"ab")), fnv1a_chars(std::u32string_view(U"ba")));
}

TEST(WordChars, LowerCasesEachCharacterWithoutContext) {
  EXPECT_EQ(lowercase_chars("HeLLo"), U"hello");
  EXPECT_EQ(lowercase_chars("\xC3\x89"
                            "cole"),
            U"\u00E9cole");                                         // École
  EXPECT_EQ(lowercase_chars("\xC4\xB0"), U"i\u0307");               // İ becomes two characters
  EXPECT_EQ(lowercase_chars("\xCE\x9F\xCE\xA3"), U"\u03BF\u03C3");  // ΟΣ: no final sigma
  EXPECT_EQ(lowercase_chars(""), U"");
  EXPECT_EQ(chars_to_text(lowercase_chars("D\xC3\x9C"
                                          "RER")),
            "d\xC3\xBC"
            "rer");
}

}  // namespace
}  // namespace qm::proof
