#pragma once

#include <vector>

#include "search/evaluate.h"
#include "search/hit_sort.h"
#include "search/search_hit.h"

// Ranked answers: every hit of a query in its scope, scored by a tf-idf sum over the
// positive text terms (weighted by the best field a word was found in) plus a bonus for
// recent items, best first. Never truncated.
namespace qm::search {

std::vector<SearchHit> run_query(const SearchIndex& index, const Query& query,
                                 const QueryContext& context, const ScopeFilter& scope);

// 3 * 2^(-days / 14) for an item `age` seconds old (whole days; 3 for the future).
float recency_bonus(int64_t now, int64_t date);

}  // namespace qm::search
