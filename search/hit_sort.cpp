#include "search/hit_sort.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace qm::search {

namespace {

constexpr size_t kRadixFrom = 2048;
constexpr int kDigitBits = 11;
constexpr size_t kBuckets = size_t{1} << kDigitBits;

// Ascending keys give descending scores; the two zeros, which compare equal, share a key.
uint32_t score_key(float score) {
  uint32_t bits = std::bit_cast<uint32_t>(score == 0.0f ? 0.0f : score);
  bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
  return ~bits;
}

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
  // Each entry is a score key over the hit's position; three stable passes over the key's
  // 32 bits order the entries by score alone, and the runs of equal scores, short when text
  // terms score the hits, are then ordered by the full comparison.
  std::vector<uint64_t> keyed(hits.size()), scratch(hits.size());
  for (size_t i = 0; i < hits.size(); ++i) keyed[i] = uint64_t{score_key(hits[i].score)} << 32 | i;
  std::vector<size_t> starts(kBuckets + 1);
  for (int shift = 32; shift < 64; shift += kDigitBits) {
    std::fill(starts.begin(), starts.end(), 0);
    for (const uint64_t k : keyed) ++starts[((k >> shift) & (kBuckets - 1)) + 1];
    if (std::count(starts.begin(), starts.end(), hits.size()) == 1) continue;  // one bucket
    for (size_t b = 1; b <= kBuckets; ++b) starts[b] += starts[b - 1];
    for (const uint64_t k : keyed) scratch[starts[(k >> shift) & (kBuckets - 1)]++] = k;
    keyed.swap(scratch);
  }
  std::vector<SearchHit> sorted;
  sorted.reserve(hits.size());
  for (const uint64_t k : keyed) sorted.push_back(hits[k & 0xFFFFFFFFu]);
  for (size_t i = 0; i < keyed.size();) {
    size_t j = i + 1;
    while (j < keyed.size() && keyed[j] >> 32 == keyed[i] >> 32) ++j;
    if (j - i > 1)
      std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(i),
                sorted.begin() + static_cast<std::ptrdiff_t>(j), by_order);
    i = j;
  }
  hits = std::move(sorted);
}

}  // namespace qm::search
