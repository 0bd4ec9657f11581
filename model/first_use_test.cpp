#include "model/first_use.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::model {
namespace {

TEST(FirstUse, TheFirstClaimKeepsTheText) {
  const std::string a = "a@b", a_again = "a@b", other = "a@c", prefix = "a@";
  FirstUse table(4);
  const struct {
    std::string_view text;
    size_t user;
    size_t want;
  } cases[] = {
      {a, 1, 1},     {a_again, 2, 1},  // equal bytes elsewhere in memory are the same text
      {other, 3, 3}, {prefix, 4, 4},
      {a, 5, 1},     {std::string_view(), 6, 6},  // the empty text is a text like any other
      {"", 7, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(table.claim(c.text, c.user), c.want) << c.text << " by " << c.user;
  }
  EXPECT_EQ(table.find(other), 3u);
  EXPECT_EQ(table.find("a@d"), std::nullopt);
}

TEST(FirstUse, KeepsEveryTextWhileGrowing) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < 5000; ++i) texts.push_back(std::to_string(i * 7919) + "@x");
  FirstUse table(0);
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(table.claim(texts[i], i), i);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(table.claim(texts[i], texts.size() + i), i);
    EXPECT_EQ(table.find(texts[i]), i);
  }
  EXPECT_EQ(table.find("1@x"), std::nullopt);
}

}  // namespace
}  // namespace qm::model
