#include "search/hit_sort.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace qm::search {

namespace {

constexpr size_t kRadixFrom = 2048;
constexpr int kDigitBits = 11;
constexpr size_t kBuckets = size_t{1} << kDigitBits;

// Ascending keys give descending scores, then descending dates (clamped to 32 bits, so
// distant dates tie and are settled by the full comparison). The two zeros, which compare
// equal, share a key.
uint64_t order_key(const SearchHit& h) {
  uint32_t score = std::bit_cast<uint32_t>(h.score == 0.0f ? 0.0f : h.score);
  score = (score & 0x80000000u) ? ~score : score | 0x80000000u;
  const int64_t clamped = std::clamp<int64_t>(h.date, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
  const auto date = static_cast<uint32_t>(clamped - std::numeric_limits<int32_t>::min());
  return uint64_t{~score} << 32 | ~date;
}

struct Keyed {
  uint64_t key;
  uint32_t index;
};

}  // namespace

bool compare_hits(const SearchHit& a, const SearchHit& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.date != b.date) return a.date > b.date;
  return a.id > b.id;
}

void sort_hits(std::vector<SearchHit>& hits) {
  auto by_order = [](const SearchHit& a, const SearchHit& b) { return compare_hits(a, b); };
  if (hits.size() < kRadixFrom) {
    std::sort(hits.begin(), hits.end(), by_order);
    return;
  }
  std::vector<Keyed> keyed(hits.size()), scratch(hits.size());
  for (size_t i = 0; i < hits.size(); ++i)
    keyed[i] = {order_key(hits[i]), static_cast<uint32_t>(i)};
  for (int shift = 0; shift < 64; shift += kDigitBits) {
    std::vector<size_t> starts(kBuckets + 1, 0);
    for (const Keyed& k : keyed) ++starts[((k.key >> shift) & (kBuckets - 1)) + 1];
    if (std::count(starts.begin(), starts.end(), hits.size()) == 1) continue;  // one bucket
    for (size_t b = 1; b <= kBuckets; ++b) starts[b] += starts[b - 1];
    for (const Keyed& k : keyed) scratch[starts[(k.key >> shift) & (kBuckets - 1)]++] = k;
    keyed.swap(scratch);
  }
  std::vector<SearchHit> sorted;
  sorted.reserve(hits.size());
  for (const Keyed& k : keyed) sorted.push_back(hits[k.index]);
  for (size_t i = 0; i < keyed.size();) {
    size_t j = i + 1;
    while (j < keyed.size() && keyed[j].key == keyed[i].key) ++j;
    if (j - i > 1)
      std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(i),
                sorted.begin() + static_cast<std::ptrdiff_t>(j), by_order);
    i = j;
  }
  hits = std::move(sorted);
}

}  // namespace qm::search
