#include "model/persistent_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "model/persistent_map_impl.h"
#include "model/record_map.h"

namespace qm::model {
namespace {

using Map = PersistentMap<uint64_t, std::string>;
using Ref = std::map<uint64_t, std::string>;
using Changes = std::vector<KeyChange<uint64_t>>;

Ref contents(const Map& m) {
  Ref out;
  uint64_t prev = 0;
  bool first = true;
  for (auto [k, v] : m) {
    EXPECT_TRUE(first || prev < k) << "not ascending at " << k;
    first = false;
    prev = k;
    out.emplace(k, v);
  }
  EXPECT_EQ(out.size(), m.size());
  return out;
}

Changes reference_diff(const Ref& a, const Ref& b) {
  Changes out;
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() || j != b.end()) {
    if (j == b.end() || (i != a.end() && i->first < j->first)) {
      out.push_back({(i++)->first, MapChange::Removed});
    } else if (i == a.end() || j->first < i->first) {
      out.push_back({(j++)->first, MapChange::Added});
    } else {
      if (i->second != j->second) out.push_back({i->first, MapChange::Changed});
      ++i, ++j;
    }
  }
  return out;
}

// Every position gives the entry std::map has there, and every key its position.
void expect_ranks(const Map& m, const Ref& ref) {
  size_t index = 0;
  for (const auto& [k, v] : ref) {
    const auto it = m.nth(index);
    ASSERT_NE(it, m.end()) << "position " << index;
    ASSERT_EQ(it.key(), k) << "position " << index;
    ASSERT_EQ(m.rank(k), index) << "key " << k;
    // The iterator from a position walks on in order.
    if (index + 1 < ref.size()) {
      auto next = it;
      ++next;
      ASSERT_EQ(next.key(), std::next(ref.find(k))->first);
    }
    ++index;
  }
  EXPECT_EQ(m.nth(ref.size()), m.end());
  EXPECT_EQ(m.nth(SIZE_MAX), m.end());
  // Keys between and beyond the stored ones have the position they would take.
  for (uint64_t k :
       {uint64_t{0}, ref.empty() ? 0 : ref.rbegin()->first + 1, uint64_t{UINT64_MAX}}) {
    EXPECT_EQ(m.rank(k), static_cast<size_t>(std::distance(ref.begin(), ref.lower_bound(k))));
  }
  for (const auto& [k, v] : ref) {
    if (k > 0 && !ref.contains(k - 1)) {
      ASSERT_EQ(m.rank(k - 1), m.rank(k)) << "key " << k - 1;
    }
  }
}

// Random changes against std::map, keeping old versions around: every version must still
// read as it was, positions included, and the diff between any two versions must match the
// reference.
TEST(PersistentMap, MatchesOrderedMapAcrossSharedVersions) {
  struct Case {
    const char* name;
    uint64_t key_range;  // small ranges make many replacements and erasures
    int steps;
    int erase_percent;
  };
  const Case cases[] = {
      {"dense", 300, 6000, 45},
      {"sparse", 1'000'000, 6000, 30},
      {"grow then shrink", 5000, 8000, 50},
      {"tiny", 12, 800, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937_64 rng(20240613);
    Map m;
    Ref ref;
    std::vector<std::pair<Map, Ref>> versions;
    for (int step = 0; step < c.steps; ++step) {
      uint64_t k = rng() % c.key_range;
      if (int(rng() % 100) < c.erase_percent) {
        ASSERT_EQ(m.erase(k), ref.erase(k) == 1) << "erase " << k;
      } else {
        std::string v = std::to_string(rng() % 1000);
        bool fresh = !ref.contains(k);
        ref[k] = v;
        ASSERT_EQ(m.set(k, v), fresh) << "set " << k;
      }
      if (step % 97 == 0) versions.emplace_back(m, ref);
    }
    ASSERT_EQ(contents(m), ref);
    for (uint64_t k = 0; k < std::min<uint64_t>(c.key_range, 2000); ++k) {
      const std::string* v = m.find(k);
      auto it = ref.find(k);
      ASSERT_EQ(v != nullptr, it != ref.end()) << k;
      if (v) {
        EXPECT_EQ(*v, it->second);
      }
      auto lb = m.lower_bound(k);
      auto rlb = ref.lower_bound(k);
      ASSERT_EQ(lb == m.end(), rlb == ref.end()) << k;
      if (rlb != ref.end()) {
        EXPECT_EQ(lb.key(), rlb->first);
      }
    }
    expect_ranks(m, ref);
    for (size_t i = 0; i < versions.size(); ++i) {
      ASSERT_EQ(contents(versions[i].first), versions[i].second) << "version " << i;
      expect_ranks(versions[i].first, versions[i].second);
      size_t j = (i * 7 + 3) % versions.size();
      EXPECT_EQ(Map::diff(versions[i].first, versions[j].first),
                reference_diff(versions[i].second, versions[j].second))
          << i << " to " << j;
      EXPECT_EQ(versions[i].first == versions[j].first, versions[i].second == versions[j].second);
    }
  }
}

TEST(PersistentMap, EmptyMapsAndEmptying) {
  Map a;
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.begin(), a.end());
  EXPECT_EQ(a.lower_bound(5), a.end());
  EXPECT_FALSE(a.erase(1));
  for (uint64_t k = 1; k <= 1000; ++k) a.set(k, "x");
  Map full = a;
  for (uint64_t k = 1000; k >= 1; --k) ASSERT_TRUE(a.erase(k));
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.begin(), a.end());
  EXPECT_EQ(full.size(), 1000u);
  Changes removed = Map::diff(full, a);
  ASSERT_EQ(removed.size(), 1000u);
  EXPECT_EQ(removed.front(), (KeyChange<uint64_t>{1, MapChange::Removed}));
  EXPECT_EQ(Map::diff(a, full).back(), (KeyChange<uint64_t>{1000, MapChange::Added}));
  EXPECT_TRUE(Map::diff(Map(), Map()).empty());
}

// A change to a copy of a large map must leave the original alone and the diff must look
// at no more than the few leaves on the changed paths.
TEST(PersistentMap, DiffOfCopiesVisitsOnlyChangedPaths) {
  static int comparisons;
  auto counting_eq = +[](const std::string& a, const std::string& b) {
    ++comparisons;
    return a == b;
  };
  Map base;
  for (uint64_t k = 1; k <= 50'000; ++k) base.set(k, "v");

  struct Case {
    const char* name;
    void (*change)(Map&);
    Changes expected;
  };
  const Case cases[] = {
      {"replace one", [](Map& m) { m.set(25'000, "w"); }, {{25'000, MapChange::Changed}}},
      {"append one", [](Map& m) { m.set(50'001, "n"); }, {{50'001, MapChange::Added}}},
      {"erase one", [](Map& m) { m.erase(7); }, {{7, MapChange::Removed}}},
      {"two far apart",
       [](Map& m) {
         m.set(3, "w");
         m.erase(49'999);
       },
       {{3, MapChange::Changed}, {49'999, MapChange::Removed}}},
      {"same value again", [](Map& m) { m.set(10, "v"); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map copy = base;
    c.change(copy);
    comparisons = 0;
    EXPECT_EQ(Map::diff(base, copy, counting_eq), c.expected);
    EXPECT_LE(comparisons, 4 * pmap::kFanout);
    EXPECT_EQ(base.size(), 50'000u);
    EXPECT_EQ(*base.find(25'000), "v");
  }
  comparisons = 0;
  EXPECT_TRUE(Map::equal(base, Map(base), counting_eq));
  EXPECT_EQ(comparisons, 0);
}

TEST(PersistentMap, OtherKeyTypes) {
  PersistentMap<std::string, int> m;
  for (const char* w : {"pear", "apple", "fig", "banana", "cherry"}) m.set(w, 1);
  m.erase("fig");
  std::vector<std::string> keys;
  for (auto [k, v] : m) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"apple", "banana", "cherry", "pear"}));
}

struct Rec {
  uint64_t id = 0;
  std::string text;
  friend bool operator==(const Rec&, const Rec&) = default;
};

TEST(RecordMap, SharesRecordsAndComparesThemByValue) {
  RecordMap<Rec> a;
  a.put(Rec{2, "two"});
  a.put(Rec{1, "one"});
  RecordMap<Rec> b = a;
  EXPECT_TRUE(same_nodes(a, b));
  EXPECT_EQ(a.find(1), b.find(1));  // the very same record

  b.put(Rec{1, "one"});  // an equal record under a new handle
  EXPECT_FALSE(same_nodes(a, b));
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(RecordMap<Rec>::changes(a, b).empty());

  auto held = b.find_shared(2);
  b.put(Rec{2, "deux"});
  b.put(Rec{3, "three"});
  EXPECT_EQ(held->text, "two");
  EXPECT_EQ(a.find(2)->text, "two");
  EXPECT_EQ(RecordMap<Rec>::changes(a, b),
            (Changes{{2, MapChange::Changed}, {3, MapChange::Added}}));
  std::vector<std::string> texts;
  for (const Rec& r : b) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "deux", "three"}));
  EXPECT_EQ(a.find(9), nullptr);
  EXPECT_EQ(a.find_shared(9), nullptr);
  EXPECT_EQ(b.nth(1)->text, "deux");
  EXPECT_EQ(b.nth(3), b.end());
  EXPECT_EQ(b.rank(3), 2u);
  EXPECT_EQ(a.rank(3), 2u);
}

}  // namespace
}  // namespace qm::model
