// List formats: both variants with their fields, the refusals of the variant form, and
// generated formats read back to the same bytes.

#include "stored/list_format.h"

#include <gtest/gtest.h>

#include <random>

#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using namespace testing;
using namespace model;

TEST(StoredListFormat, VariantsAndRefusals) {
  EXPECT_EQ(written(ListFormat{NumberFormat{}}),
            R"({"Number":{"style":"Decimal","prefix":"","suffix":"","chain":false}})");
  EXPECT_EQ(read_ok<ListFormat>(R"({"Bullet":["•"]})"), ListFormat{BulletFormat{"•"}});
  EXPECT_EQ(
      read_ok<ListFormat>(
          R"x({"Number":{"style":{"UpperRoman":null},"prefix":"(","suffix":")","chain":true}})x"),
      (ListFormat{NumberFormat{NumberStyle::UpperRoman, "(", ")", true}}));
  expect_read_cases<ListFormat>({
      {R"("Bullet")", "invalid type: unit variant, expected struct variant"},
      {R"({"Bullet":{}})", "missing field `glyph`"},
      {R"({"Bullet":{"glyph":"-"},"Number":{}})", "expected value"},
      {R"({"Number":{"style":"decimal","prefix":"","suffix":"","chain":false}})",
       "unknown variant `decimal`, expected one of `Decimal`, `DecimalZero`, `LowerAlpha`, "
       "`UpperAlpha`, "
       "`LowerRoman`, `UpperRoman`"},
      {R"({"Dash":{}})", "unknown variant `Dash`, expected `Bullet` or `Number`"},
  });
}

TEST(StoredListFormat, GeneratedFormatsReadBackToTheSameBytes) {
  std::mt19937 rng(4);
  const char* const texts[] = {"", "•", ".", ")", "\"", "\\", "\x01", "日"};
  for (int i = 0; i < 200; ++i) {
    ListFormat f =
        rng() % 2 ? ListFormat{BulletFormat{texts[rng() % 8]}}
                  : ListFormat{NumberFormat{static_cast<NumberStyle>(rng() % 6), texts[rng() % 8],
                                            texts[rng() % 8], rng() % 2 == 0}};
    const std::string text = written(f);
    EXPECT_EQ(read_ok<ListFormat>(text), f);
    EXPECT_EQ(written(read_ok<ListFormat>(text)), text);
  }
}

}  // namespace
}  // namespace qm::stored
