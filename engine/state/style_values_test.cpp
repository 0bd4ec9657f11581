#include "engine/state/style_values.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/testing/state_samples.h"

namespace qm::engine {
namespace {

using testing::parse_json;

TEST(StyleValues, DialogValuesReadBackAndNeverHoldANumberNoReaderTakes) {
  const base::JsonValue empty = text_style_to_value(model::TextStyle{});
  ASSERT_EQ(empty.as_object()->size(), 11u);
  EXPECT_EQ(*empty.find("size_pt"), base::JsonValue());
  EXPECT_EQ(text_style_from_value(empty).value(), model::TextStyle{});

  model::TextStyle style;
  style.bold = false;
  style.size_pt = 12;
  style.color = model::Color{255, 0, 0, 255};
  EXPECT_EQ(text_style_from_value(text_style_to_value(style)).value(), style);
  EXPECT_EQ(*text_style_to_value(style).find("size_pt"), base::JsonValue(12.0));

  EXPECT_FALSE(para_style_from_value(parse_json("{}")).has_value());
  EXPECT_FALSE(para_style_from_value(parse_json(R"({"align":"center","indent_px":0,)"
                                                R"("space_before_px":0,"space_after_px":0})")));
  model::ParaStyle para;
  para.indent_px = std::numeric_limits<float>::infinity();
  para.space_before_px = std::numeric_limits<float>::quiet_NaN();
  para.line_height = -std::numeric_limits<float>::infinity();
  const auto back = para_style_from_value(para_style_to_value(para));
  ASSERT_TRUE(back.has_value()) << back.error();
  EXPECT_EQ(back->indent_px, std::numeric_limits<float>::max());
  EXPECT_EQ(back->space_before_px, 0.0f);
  EXPECT_EQ(back->line_height, std::numeric_limits<float>::lowest());
}

}  // namespace
}  // namespace qm::engine
