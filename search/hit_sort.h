#pragma once

#include <vector>

#include "search/search_hit.h"

namespace qm::search {

// Greater score first, then newer date, then greater id: a total order.
bool compare_hits(const SearchHit& a, const SearchHit& b);

// Sorts by compare_hits. Long lists go through a radix sort on score and date, with the
// rare ties settled by compare_hits, since a prefix query can hit almost every item.
void sort_hits(std::vector<SearchHit>& hits);

}  // namespace qm::search
