#include "proof/word_forms.h"

#include <gtest/gtest.h>

namespace qm::proof {
namespace {

TEST(WordForms, CaseClasses) {
  struct Case {
    std::string_view word;
    CaseClass expected;
  };
  const Case cases[] = {
      {"hello", CaseClass::Lower},
      {"'tis", CaseClass::Lower},
      {"123", CaseClass::Lower},
      {"", CaseClass::Lower},
      {"Hello", CaseClass::Capitalized},
      {"A", CaseClass::Capitalized},
      {"NASA", CaseClass::Upper},
      {"I'M", CaseClass::Upper},
      {"iPhone", CaseClass::Mixed},
      {"eBay", CaseClass::Mixed},
      {"McDonald", CaseClass::Mixed},
      {"3Com", CaseClass::Capitalized},
      {"\xC3\x89"
       "cole",
       CaseClass::Capitalized},
      {"\xC3\x89"
       "COLE",
       CaseClass::Upper},
      {"\xCE\xB1\xCE\x92", CaseClass::Mixed},          // αΒ
      {"\xE6\x97\xA5\xE6\x9C\xAC", CaseClass::Lower},  // letters without case
  };
  for (const Case& c : cases) EXPECT_EQ(case_class(c.word), c.expected) << c.word;
}

TEST(WordForms, CapitalizeMapsOnlyTheFirstCharacterFully) {
  EXPECT_EQ(capitalize("\xC3\xA9"
                       "cole"),
            "\xC3\x89"
            "cole");  // école
  EXPECT_EQ(capitalize("\xC3\x9F"
                       "a"),
            "SSa");  // ßa
  EXPECT_EQ(capitalize(""), "");
  EXPECT_EQ(capitalize("hello world"), "Hello world");
  EXPECT_EQ(capitalize("1st"), "1st");
  EXPECT_EQ(capitalize("hELLO"), "HELLO");
}

TEST(WordForms, NormalizesTypographicApostrophes) {
  EXPECT_EQ(normalize_apostrophes("don\xE2\x80\x99t"), "don't");
  EXPECT_EQ(normalize_apostrophes("\xCA\xBC"
                                  "tis"),
            "'tis");
  EXPECT_EQ(normalize_apostrophes("\xE2\x80\x98quoted\xE2\x80\x9D"),
            "\xE2\x80\x98quoted\xE2\x80\x9D");  // other quotation marks stay
  EXPECT_FALSE(has_typographic_apostrophe("plain"));
  EXPECT_TRUE(has_typographic_apostrophe("it\xE2\x80\x99s"));
}

}  // namespace
}  // namespace qm::proof
