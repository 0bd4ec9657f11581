#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/mailbox.h"
#include "search/evaluate.h"
#include "search/search_hit.h"

// Answering searches from a refreshed index through a small cache of recent answers. The
// caller serialises access to the index (the engine holds it behind a lock).
namespace qm::search {

inline constexpr size_t kResultCacheSize = 8;
inline constexpr size_t kCountCacheSize = 32;

// The identity of an answer: the index generation, the canonical query text, the local
// day, the offset, the own addresses and the scope; the folder names only when the query
// searches by folder name; the exact time only when it asks for expiry soon or past,
// which compare with the time itself rather than the day.
uint64_t query_cache_key(const Query& query, const QueryContext& context, const ScopeFilter& scope,
                         uint64_t generation);

// The ranked hits of a search text: refreshes the index from the data set, then answers
// from the cache or evaluates and caches (oldest entry evicted first).
std::vector<SearchHit> query_index(SearchIndex& index, const model::Mailbox& mailbox,
                                   std::string_view text, const QueryContext& context,
                                   const ScopeFilter& scope);

// The same for the number of hits and of unread hits.
QueryCounts query_index_counts(SearchIndex& index, const model::Mailbox& mailbox,
                               std::string_view text, const QueryContext& context,
                               const ScopeFilter& scope);

}  // namespace qm::search
