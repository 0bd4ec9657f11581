#include "html/css_color.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::html {
namespace {

std::string describe(const std::optional<Color>& color) {
  if (!color) return "none";
  return std::to_string(color->r) + "," + std::to_string(color->g) + "," +
         std::to_string(color->b) + "," + std::to_string(color->a);
}

struct ColorCase {
  std::string_view text;
  std::string_view color;  // "r,g,b,a" or "none"

  friend void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.text; }
};

class CssColorTest : public testing::TestWithParam<ColorCase> {};

TEST_P(CssColorTest, Parses) {
  EXPECT_EQ(describe(parse_css_color(GetParam().text)), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(
    NamesAndHex, CssColorTest,
    testing::Values(
        ColorCase{"RED", "255,0,0,255"}, ColorCase{" Red ;", "255,0,0,255"},
        ColorCase{"red;;;", "255,0,0,255"}, ColorCase{"red ; ;", "none"},
        ColorCase{"TRANSPARENT", "0,0,0,0"}, ColorCase{"windowtext", "0,0,0,255"},
        ColorCase{"graytext", "109,109,109,255"}, ColorCase{"buttonface", "240,240,240,255"},
        ColorCase{"rebeccapurple", "102,51,153,255"}, ColorCase{"yellowgreen", "154,205,50,255"},
        ColorCase{"currentcolor", "none"}, ColorCase{"dark blue", "none"}, ColorCase{"", "none"},
        ColorCase{"#abc", "170,187,204,255"}, ColorCase{"#abcd", "170,187,204,221"},
        ColorCase{"##abc", "170,187,204,255"}, ColorCase{"#AbCdEf80", "171,205,239,128"},
        ColorCase{"#ab", "none"}, ColorCase{"#abcde", "none"}, ColorCase{"# abc", "none"},
        ColorCase{"abc", "none"}));

INSTANTIATE_TEST_SUITE_P(
    Functions, CssColorTest,
    testing::Values(
        ColorCase{"rgb(255, 0, 0)", "255,0,0,255"}, ColorCase{"rgb(255 0 0)", "255,0,0,255"},
        ColorCase{"rgba(255,0,0,1)", "255,0,0,255"},
        ColorCase{"rgb(255 0 0 / 100%)", "255,0,0,255"},
        ColorCase{"rgb(100%, 0%, 0%)", "255,0,0,255"}, ColorCase{"rgb(255,0,0", "255,0,0,255"},
        ColorCase{"RGB(255,0,0)))", "255,0,0,255"}, ColorCase{"rgb(255, 0)", "none"},
        ColorCase{"rgb(255, 0, 0, 0.5, 9)", "255,0,0,128"},
        ColorCase{"rgb(300, -20, 127.5)", "255,0,128,255"},
        ColorCase{"rgba(0 0 0 0.5 / 0.2)", "0,0,0,51"}, ColorCase{"rgb(0,0,0,x)", "none"},
        ColorCase{"rgb(0,0,0 / x)", "none"}, ColorCase{"rgb(10deg, 0, 0)", "10,0,0,255"},
        ColorCase{"rgb(1e9, 0, 0)", "255,0,0,255"}, ColorCase{"rgb(inf, 0, 0)", "none"},
        ColorCase{"rgb(1e39, 0, 0)", "none"}, ColorCase{"rgb(.5e1, 5., +1)", "5,5,1,255"},
        ColorCase{"rgb(1x, 0, 0)", "none"}, ColorCase{"cmyk(0, 0, 0)", "none"},
        ColorCase{"hsl(0, 100%, 50%)", "255,0,0,255"},
        ColorCase{"hsl(120deg 100% 25%)", "0,128,0,255"},
        ColorCase{"hsl(-120, 100%, 50%)", "0,0,255,255"},
        ColorCase{"hsl(480, 100%, 50%)", "0,255,0,255"},
        ColorCase{"hsl(120, 1, 0.5)", "0,255,0,255"},
        ColorCase{"hsl(120, 100, 50)", "255,255,255,255"},
        ColorCase{"hsla(0, 0%, 0%, 50%)", "0,0,0,128"}));

TEST(CssColorTest, HexAndAttributeForms) {
  EXPECT_EQ(describe(parse_hex_color("abc")), "170,187,204,255");
  EXPECT_EQ(describe(parse_hex_color(" #ff000080 ")), "255,0,0,128");
  EXPECT_EQ(describe(parse_hex_color("#12345")), "none");
  EXPECT_EQ(describe(parse_attribute_color("ff0000")), "255,0,0,255");
  EXPECT_EQ(describe(parse_attribute_color("f00")), "255,0,0,255");
  EXPECT_EQ(describe(parse_attribute_color("ff000")), "none");
  EXPECT_EQ(describe(parse_attribute_color("#ff0000")), "255,0,0,255");
  EXPECT_EQ(describe(parse_attribute_color(" red ")), "255,0,0,255");
  EXPECT_EQ(describe(parse_attribute_color("ff00ff00")), "none");
  EXPECT_EQ(describe(parse_attribute_color("  ")), "none");
}

TEST(CssColorTest, FindsTheFirstColourOfAShorthand) {
  EXPECT_EQ(describe(find_color_in_value("1px solid #c8c8c8")), "200,200,200,255");
  EXPECT_EQ(describe(find_color_in_value("url(a b) red")), "255,0,0,255");
  EXPECT_EQ(describe(find_color_in_value("url('x y') no-repeat rgb(0, 0, 255)")), "0,0,255,255");
  EXPECT_EQ(describe(find_color_in_value("none")), "none");
}

TEST(CssColorTest, WritesHex) {
  EXPECT_EQ(color_to_hex({255, 128, 0, 255}), "#ff8000");
  EXPECT_EQ(color_to_hex({255, 128, 0, 128}), "#ff800080");
}

TEST(CssColorTest, BlendsAndMeasuresContrast) {
  const Color white{255, 255, 255, 255};
  const Color black{0, 0, 0, 255};
  EXPECT_EQ(describe(blend_colors(white, black, 0.4f)), "153,153,153,255");
  EXPECT_EQ(blend_colors(white, black, -1), white);
  EXPECT_EQ(blend_colors(white, black, 2), black);
  EXPECT_FLOAT_EQ(contrast_ratio(black, white), 21.0f);
  EXPECT_FLOAT_EQ(contrast_ratio(white, black), 21.0f);
  EXPECT_FLOAT_EQ(contrast_ratio({10, 20, 30, 0}, {10, 20, 30, 255}), 1.0f);
  EXPECT_NEAR(contrast_ratio({0x76, 0x76, 0x76, 255}, white), 4.54f, 0.01f);
}

TEST(CssColorTest, SplitsOutsideQuotesAndParentheses) {
  const auto pieces = split_unquoted("a;'b;c';d(e;f)", ';');
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], "a");
  EXPECT_EQ(pieces[1], "'b;c'");
  EXPECT_EQ(pieces[2], "d(e;f)");
  EXPECT_EQ(split_unquoted("", ';'), std::vector<std::string_view>{""});
  EXPECT_EQ(split_unquoted("a;;)b;\"x;", ';'),
            (std::vector<std::string_view>{"a", "", ")b", "\"x;"}));
}

TEST(CssColorTest, ReadsNumbers) {
  EXPECT_EQ(parse_css_number(".5"), 0.5f);
  EXPECT_EQ(parse_css_number("5."), 5.0f);
  EXPECT_EQ(parse_css_number("-1.5e2"), -150.0f);
  EXPECT_EQ(parse_css_number("1e-50"), 0.0f);
  for (const char* bad : {"", "+", ".", "e5", "1e", "1.2.3", "inf", "nan", "0x10", " 1", "1e39"}) {
    EXPECT_FALSE(parse_css_number(bad)) << bad;
  }
  EXPECT_EQ(parse_color_number("50%", 255.0f), 127.5f);
  EXPECT_EQ(parse_color_number("120degdeg", 360.0f), 120.0f);
  EXPECT_EQ(parse_color_number("-1e9", 1.0f), -100000.0f);
}

}  // namespace
}  // namespace qm::html
