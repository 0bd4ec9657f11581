#include "search/hit_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace qm::search {
namespace {

TEST(SortHits, LongListsComeOutInTheSameOrderAsByComparison) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> score(0, 40), day(-3, 3), wide(0, 9);
  for (const size_t n : {10u, 3000u, 20000u}) {
    std::vector<SearchHit> hits;
    for (size_t i = 0; i < n; ++i) {
      // Few distinct scores and dates, so that ties are common; a few dates far outside
      // 32 bits of seconds.
      const int64_t date = wide(rng) == 0 ? (int64_t{1} << 40) * day(rng) : 1700000000 + day(rng);
      // Scores below zero and both zeros too, which compare equal.
      float s = static_cast<float>(score(rng) - 4) / 8.0f;
      if (s == 0.0f && wide(rng) < 5) s = -0.0f;
      hits.push_back(SearchHit{i * 7919 % n, date, s});
    }
    std::vector<SearchHit> expected = hits;
    std::sort(expected.begin(), expected.end(), compare_hits);
    sort_hits(hits);
    EXPECT_EQ(hits, expected) << n;
  }
}

}  // namespace
}  // namespace qm::search
