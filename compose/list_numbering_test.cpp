#include "compose/list_numbering.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/testing/python.h"

namespace qm::compose {
namespace {

using enum model::NumberStyle;

// Every Roman numeral and every item label in the Roman styles, against python3-roman.
TEST(ListNumbering, RomanNumeralsAgreeWithPython) {
  if (!base::testing::oracle_ready(base::testing::python_modules_available("roman"),
                                   "python module roman")) {
    GTEST_SKIP() << "python module roman missing";
  }
  const auto out = base::testing::run_python(
      "import roman\n"
      "for i in range(1, 4000):\n"
      "    print(roman.toRoman(i), '(' + roman.toRoman(i).lower() + ')')\n");
  ASSERT_TRUE(out.has_value());
  std::istringstream lines(*out);
  const model::ListFormat paren = number_format(LowerRoman, "(", ")");
  for (uint64_t i = 1; i < 4000; ++i) {
    std::string upper, label;
    ASSERT_TRUE(lines >> upper >> label) << i;
    ASSERT_EQ(model::roman_numeral(i), upper) << i;
    ASSERT_EQ(model::multilevel_label(paren, i, {}), label) << i;
    ASSERT_EQ(model::format_list_number(UpperRoman, i), upper) << i;
  }
}

TEST(ListNumbering, AlphaNumeralsAgreeWithBijectiveBase26) {
  if (!base::testing::oracle_ready(base::testing::python_modules_available("string"),
                                   "python module string")) {
    GTEST_SKIP() << "python module string missing";
  }
  const auto out = base::testing::run_python(
      "import string\n"
      "def alpha(n):\n"
      "    s = ''\n"
      "    while n:\n"
      "        n, d = divmod(n - 1, 26)\n"
      "        s = string.ascii_uppercase[d] + s\n"
      "    return s\n"
      "for i in range(1, 20000):\n"
      "    print(alpha(i))\n");
  ASSERT_TRUE(out.has_value());
  std::istringstream lines(*out);
  for (uint64_t i = 1; i < 20000; ++i) {
    std::string expected;
    ASSERT_TRUE(lines >> expected);
    ASSERT_EQ(model::alpha_numeral(i), expected) << i;
  }
}

TEST(ListNumbering, CssNames) {
  EXPECT_EQ(list_style_css_name(bullet_format("\xE2\x80\xA2")), "disc");
  EXPECT_EQ(list_style_css_name(bullet_format("\xE2\x96\xA0")), "square");
  EXPECT_EQ(list_style_css_name(bullet_format("*")), std::nullopt);
  EXPECT_EQ(list_style_css_name(number_format(DecimalZero, "", ".")), "decimal-leading-zero");
  EXPECT_EQ(list_style_css_name(number_format(Decimal, "", ")")), std::nullopt);
  EXPECT_EQ(list_style_css_name(model::NumberFormat{Decimal, "", ".", true}), std::nullopt);
}

TEST(ListNumbering, FormatsFromTexts) {
  struct Case {
    const char* pattern;
    model::NumberFormat expected;
  };
  const Case cases[] = {
      {"1.", {Decimal, "", ".", false}},
      {"(a)", {LowerAlpha, "(", ")", false}},
      {"01)", {DecimalZero, "", ")", false}},
      {"Step 1:", {Decimal, "Step ", ":", false}},
      {"Article I.", {UpperRoman, "Article ", ".", false}},
      {"iv.", {Decimal, "", "iv.", false}},
      {"", {Decimal, "", "", false}},
      {"12345678901234567890", {Decimal, "", "", false}},
      {"\x01(\x02"
       "A\x7f)",
       {UpperAlpha, "(", ")", false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::get<model::NumberFormat>(parse_number_pattern(c.pattern, std::nullopt)),
              c.expected)
        << c.pattern;
  }
  EXPECT_EQ(std::get<model::NumberFormat>(parse_number_pattern("(a)", UpperRoman)).style,
            UpperRoman);
  EXPECT_EQ(parse_list_style_type("decimal-leading-zero"), DecimalZero);
  EXPECT_EQ(parse_list_style_type("Decimal-Leading-Zero"), std::nullopt);
  EXPECT_EQ(parse_list_style_type("lower_roman"), LowerRoman);
  EXPECT_EQ(parse_list_style_type("I"), UpperRoman);
  EXPECT_EQ(std::get<model::BulletFormat>(bullet_format("   ")).glyph, "\xE2\x80\xA2");
  EXPECT_EQ(std::get<model::BulletFormat>(bullet_format(" abcdefghijklmnopqrstuvwxyz ")).glyph,
            "abcdefghijklmnop");
  EXPECT_EQ(named_list_format("lowerAlphaParen"),
            model::ListFormat(number_format(LowerAlpha, "", ")")));
  EXPECT_EQ(named_list_format("Disc"), std::nullopt);
}

TEST(ListNumbering, BuiltInStyles) {
  for (const auto& entry : list_style_gallery()) {
    const auto levels = list_style_library(entry.name);
    ASSERT_TRUE(levels.has_value()) << entry.name;
    EXPECT_EQ(levels->size(), 9u);
  }
  EXPECT_EQ(list_style_library("Bullets"), std::nullopt);
  EXPECT_EQ(list_style_library("diamonds")->at(8), bullet_format("\xE2\x9D\x96"));
  EXPECT_EQ(list_style_library("bullets")->at(8), bullet_format("\xE2\x96\xAA"));
  EXPECT_EQ(list_style_library("numbered")->at(3), list_style_library("numbered")->at(0));
  EXPECT_EQ(list_style_library("legal"), list_style_library("outline"));
  // The first items of each level, each nested in the first item of the level above.
  const auto first_items = [](std::string_view name) {
    const auto levels = *list_style_library(name);
    std::vector<uint64_t> enclosing;
    std::string labels;
    for (int level = 0; level < 4; ++level) {
      labels += (level ? " | " : "") + model::multilevel_label(levels[level], 1, enclosing);
      enclosing.push_back(1);
    }
    return labels;
  };
  EXPECT_EQ(first_items("legal"), "1. | 1.1. | 1.1.1. | 1.1.1.1.");
  EXPECT_EQ(first_items("chapter"), "Chapter 1 | 1.1 | 1.1.1 | 1.1.1.1");
  EXPECT_EQ(first_items("outlineRoman"), "I. | A. | 1. | a)");
  EXPECT_EQ(first_items("article"), "Article I. | Section 1.01 | (a) | (i)");
}

}  // namespace
}  // namespace qm::compose
