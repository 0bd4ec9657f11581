#include "html/css_values.h"

#include <gtest/gtest.h>

namespace qm::html {
namespace {

CssLength px(float v) {
  return {CssLength::Unit::Px, v};
}
CssLength percent(float v) {
  return {CssLength::Unit::Percent, v};
}

TEST(CssValuesTest, ParsesLengths) {
  struct Case {
    std::string_view text;
    std::optional<CssLength> length;
  };
  const Case cases[] = {
      {"12px", px(12)},
      {"12", px(12)},
      {" 12 PX ", px(12)},
      {"9pt", px(12)},
      {"1in", px(96)},
      {"1pc", px(16)},
      {"50%", percent(50)},
      {"2em", px(32)},
      {"2ex", px(16)},
      {"2ch", px(16)},
      {"1rem", px(16)},
      {"-5px", px(-5)},
      {"+.5em", px(8)},
      {"25.4mm", px(96)},
      {"101.6q", px(96)},
      {"999999px", px(100000)},
      {"100000in", px(100000)},
      {"5-3px", std::nullopt},
      {"px", std::nullopt},
      {"auto", std::nullopt},
      {"1e3px", std::nullopt},
      {"1e9", std::nullopt},
      {"12furlongs", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_css_length(c.text, 16), c.length) << c.text;
  const auto cm = parse_css_length("2.54cm", 16);
  ASSERT_TRUE(cm);
  EXPECT_NEAR(cm->value, 96.0f, 0.001f);
}

TEST(CssValuesTest, ParsesLengthLists) {
  EXPECT_EQ(parse_length_list("10px auto 5%", 16), (std::vector<float>{10, 0, 0}));
  EXPECT_EQ(parse_length_list("1px bogus 2px", 16), (std::vector<float>{1, 2}));
  EXPECT_EQ(parse_length_list(" \t1em\n AUTO ", 10), (std::vector<float>{10, 0}));
  EXPECT_TRUE(parse_length_list("", 16).empty());
}

TEST(CssValuesTest, ParsesFontSizes) {
  struct Case {
    std::string_view text;
    std::optional<float> points;
  };
  const Case cases[] = {{"larger", 14.4f},      {"smaller", 10.0f},   {"150%", 18.0f},
                        {"16px", 12.0f},        {"2em", 24.0f},       {"0", std::nullopt},
                        {"-3pt", std::nullopt}, {"1000pt", 400.0f},   {"0.5px", 1.0f},
                        {"XX-LARGE", 24.0f},    {"xxx-large", 36.0f}, {"medium", 12.0f},
                        {"10pt", 10.0f},        {"big", std::nullopt}};
  for (const auto& c : cases) {
    const auto size = parse_font_size(c.text, 12);
    ASSERT_EQ(size.has_value(), c.points.has_value()) << c.text;
    if (size) {
      EXPECT_FLOAT_EQ(*size, *c.points) << c.text;
    }
  }
  EXPECT_EQ(parse_font_size("smaller", 1), 1.0f);
}

TEST(CssValuesTest, ParsesFontSizeAttributes) {
  struct Case {
    std::string_view text;
    std::optional<float> points;
  };
  const Case cases[] = {{"1", 7.5f},
                        {"3", 12.0f},
                        {"7", 36.0f},
                        {"9", 36.0f},
                        {"+9", 36.0f},
                        {"0", 7.5f},
                        {"-5", 7.5f},
                        {"+1", 13.5f},
                        {"-1", 10.0f},
                        {"--1", 13.5f},
                        {"+ 2", 18.0f},
                        {"+", std::nullopt},
                        {"+-", std::nullopt},
                        {"2x", std::nullopt},
                        {"", std::nullopt},
                        {"99999999999", std::nullopt},
                        {"+2147483647", 36.0f},
                        {"--2147483648", 36.0f}};
  for (const auto& c : cases) EXPECT_EQ(parse_font_size_attribute(c.text), c.points) << c.text;
}

TEST(CssValuesTest, SanitizesFontFamilies) {
  struct Case {
    std::string_view text;
    std::optional<std::string_view> family;
  };
  const Case cases[] = {
      {"  Arial,   Helvetica ", "Arial, Helvetica"},
      {"'Times New Roman'", "'Times New Roman'"},
      {"'Open Sans", "'Open Sans'"},
      {"Arial; color: red", "Arial"},
      {"'a;b', c", "'a;b', c"},
      {"a\\b", "ab"},
      {";Arial", std::nullopt},
      {" \t ", std::nullopt},
      {"'A\tB'", "'A B'"},
      {"x\x01y", "x y"},
  };
  for (const auto& c : cases) {
    const auto family = sanitize_font_family(c.text);
    EXPECT_EQ(family ? std::optional<std::string_view>(*family) : std::nullopt, c.family) << c.text;
  }
  const auto capped = sanitize_font_family("'" + std::string(300, 'a'));
  ASSERT_TRUE(capped);
  EXPECT_EQ(capped->size(), 257u);  // 256 bytes and the closing quote
}

}  // namespace
}  // namespace qm::html
