#include "base/json_value.h"

#include <gtest/gtest.h>

namespace qm::base {
namespace {

TEST(JsonObject, KeepsKeysInAscendingByteOrder) {
  JsonObject o;
  o["b"] = 1;
  o.set("a", 2);
  o["\xC3\xA9"] = 3;
  o["B"] = 4;
  o.set("a", 5);
  std::string keys;
  for (const auto& [key, value] : o) keys += key + ",";
  EXPECT_EQ(keys, "B,a,b,\xC3\xA9,");
  EXPECT_EQ(o.find("a")->as_u64(), 5u);
  EXPECT_TRUE(o.erase("b"));
  EXPECT_FALSE(o.erase("b"));
  EXPECT_EQ(o.find("b"), nullptr);
  EXPECT_EQ(o.size(), 3u);
}

TEST(JsonObject, LaterMemberOfARepeatedKeyWins) {
  const JsonObject o = JsonObject::from_members({{"x", 1}, {"a", 2}, {"x", 3}, {"a", 4}, {"m", 5}});
  EXPECT_EQ(o, (JsonObject{{"a", 4}, {"m", 5}, {"x", 3}}));
}

TEST(JsonValue, NumbersKeepTheirKind) {
  EXPECT_EQ(JsonValue(5).kind(), JsonKind::Unsigned);
  EXPECT_EQ(JsonValue(int64_t{5}).kind(), JsonKind::Unsigned);
  EXPECT_EQ(JsonValue(-5).kind(), JsonKind::Signed);
  EXPECT_EQ(JsonValue(5.0).kind(), JsonKind::Float);
  EXPECT_NE(JsonValue(1), JsonValue(1.0));
  EXPECT_EQ(JsonValue(3), JsonValue(uint8_t{3}));

  EXPECT_EQ(JsonValue(uint64_t{1} << 63).as_i64(), std::nullopt);
  EXPECT_EQ(JsonValue(-3).as_i64(), -3);
  EXPECT_EQ(JsonValue(-3).as_u64(), std::nullopt);
  EXPECT_EQ(JsonValue(7).as_f64(), 7.0);
  EXPECT_EQ(JsonValue("7").as_f64(), std::nullopt);
  EXPECT_EQ(JsonValue(true).as_bool(), true);
  EXPECT_EQ(JsonValue().as_bool(), std::nullopt);
}

}  // namespace
}  // namespace qm::base
