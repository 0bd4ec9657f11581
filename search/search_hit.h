#pragma once

#include <cstdint>

namespace qm::search {

// One ranked search result.
struct SearchHit {
  uint64_t id = 0;
  int64_t date = 0;  // the item's main date, unix seconds
  float score = 0;

  friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

}  // namespace qm::search
