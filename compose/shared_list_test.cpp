#include "compose/shared_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qm::compose {
namespace {

std::vector<std::string> values_of(const SharedList<std::string>& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

// Random inserts, removals and changes on a list and a vector side by side; a copy taken
// before each step must keep its old values.
TEST(SharedList, BehavesLikeAVectorAndCopiesKeepTheirValues) {
  std::mt19937 rng(7);
  SharedList<std::string> list;
  std::vector<std::string> expected;
  for (int step = 0; step < 4000; ++step) {
    const SharedList<std::string> before = list;
    const std::vector<std::string> before_values = expected;
    const size_t n = expected.size();
    const int op = static_cast<int>(rng() % 10);
    const std::string value = std::to_string(step);
    if (op < 5 || n == 0) {
      const size_t at = rng() % (n + 2);  // past the end appends
      list.insert(at, value);
      expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(std::min(at, n)), value);
    } else if (op < 7) {
      const size_t at = rng() % n;
      list.erase(at);
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (op < 9) {
      const size_t at = rng() % n;
      list.edit(at) += "x";
      expected[at] += "x";
    } else {
      const size_t first = rng() % n;
      const size_t last = first + rng() % 300;
      list.erase(first, last);
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(first),
                     expected.begin() + static_cast<std::ptrdiff_t>(std::min(last, n)));
    }
    ASSERT_EQ(list.size(), expected.size());
    ASSERT_EQ(values_of(before), before_values) << "step " << step;
    if (step % 97 == 0) {
      ASSERT_EQ(values_of(list), expected) << "step " << step;
      for (size_t i = 0; i < expected.size(); i += 13) ASSERT_EQ(list[i], expected[i]);
    }
  }
  EXPECT_EQ(values_of(list), expected);
}

TEST(SharedList, EqualityComparesValuesNotStorage) {
  SharedList<std::string> a;
  for (int i = 0; i < 1000; ++i) a.push_back(std::to_string(i));
  SharedList<std::string> b;
  for (int i = 999; i >= 0; --i) b.insert(0, std::to_string(i));  // other chunk boundaries
  EXPECT_EQ(a, b);
  SharedList<std::string> c = a;
  EXPECT_TRUE(same_nodes(a, c));
  c.edit(500) = "500";  // same value, new storage
  EXPECT_FALSE(same_nodes(a, c));
  EXPECT_EQ(a, c);
  c.edit(999) = "changed";
  EXPECT_NE(a, c);
  c.erase(999);
  EXPECT_NE(a, c);
}

TEST(SharedList, SetAndClear) {
  SharedList<std::string> list{"a", "b", "c"};
  const SharedList<std::string> copy = list;
  list.set(1, "B");
  EXPECT_EQ(values_of(list), (std::vector<std::string>{"a", "B", "c"}));
  EXPECT_EQ(values_of(copy), (std::vector<std::string>{"a", "b", "c"}));
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
  EXPECT_EQ(copy.size(), 3u);
}

}  // namespace
}  // namespace qm::compose
