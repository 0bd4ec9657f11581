#include "model/list_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::model {
namespace {

TEST(ListFormatTest, WritesNumbersInEachStyle) {
  struct Case {
    NumberStyle style;
    uint64_t n;
    const char* text;
  };
  const Case cases[] = {
      {NumberStyle::Decimal, 0, "0"},
      {NumberStyle::Decimal, 42, "42"},
      {NumberStyle::DecimalZero, 0, "00"},
      {NumberStyle::DecimalZero, 7, "07"},
      {NumberStyle::DecimalZero, 10, "10"},
      {NumberStyle::DecimalZero, 100, "100"},
      {NumberStyle::UpperAlpha, 1, "A"},
      {NumberStyle::UpperAlpha, 26, "Z"},
      {NumberStyle::UpperAlpha, 27, "AA"},
      {NumberStyle::UpperAlpha, 52, "AZ"},
      {NumberStyle::UpperAlpha, 53, "BA"},
      {NumberStyle::UpperAlpha, 702, "ZZ"},
      {NumberStyle::LowerAlpha, 703, "aaa"},
      {NumberStyle::LowerAlpha, 0, "0"},
      {NumberStyle::UpperRoman, 4, "IV"},
      {NumberStyle::UpperRoman, 1994, "MCMXCIV"},
      {NumberStyle::UpperRoman, 3999, "MMMCMXCIX"},
      {NumberStyle::UpperRoman, 4000, "4000"},
      {NumberStyle::LowerRoman, 0, "0"},
      {NumberStyle::LowerRoman, 9, "ix"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_list_number(c.style, c.n), c.text) << c.n;
}

TEST(ListFormatTest, LabelsItems) {
  const std::vector<uint64_t> none, one_four{1, 4}, one{1};
  EXPECT_EQ(multilevel_label(NumberFormat{NumberStyle::LowerAlpha, "(", ")", false}, 3, none),
            "(c)");
  EXPECT_EQ(multilevel_label(NumberFormat{NumberStyle::Decimal, "", ".", true}, 2, one_four),
            "1.4.2.");
  EXPECT_EQ(multilevel_label(NumberFormat{NumberStyle::DecimalZero, "Section ", "", true}, 1, one),
            "Section 1.01");
  EXPECT_EQ(multilevel_label(NumberFormat{NumberStyle::UpperRoman, "", ".", false}, 4, one), "IV.");
  EXPECT_EQ(multilevel_label(BulletFormat{"\xe2\x98\x85"}, 99, one), "\xe2\x98\x85");
}

}  // namespace
}  // namespace qm::model
