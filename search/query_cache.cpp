#include "search/query_cache.h"

#include <algorithm>

#include "search/index_refresh.h"
#include "search/query_values.h"
#include "search/ranking.h"
#include "search/stable_hash.h"

namespace qm::search {

namespace {

bool compares_with_now(const std::vector<LeafTerm>& leaves) {
  for (const auto& leaf : leaves) {
    const auto* expires = std::get_if<ExpiresTerm>(leaf.term);
    if (!expires) continue;
    const auto condition = parse_expiry(expires->text);
    if (condition && (condition->kind == ExpiryKind::Soon || condition->kind == ExpiryKind::Past)) {
      return true;
    }
  }
  return false;
}

}  // namespace

uint64_t query_cache_key(const Query& query, const QueryContext& context, const ScopeFilter& scope,
                         uint64_t generation) {
  StableHasher h;
  h.u64(generation);
  h.text(query_to_text(query));
  h.i64(local_day(context.now, context.offset_min));
  h.i32(context.offset_min);
  h.count(context.own_addresses.size());
  for (const auto& address : context.own_addresses) h.text(address);
  h.u8(scope.folders ? 1 : 0);
  h.count(scope.folders ? scope.folders->size() : 0);
  if (scope.folders) {
    for (const uint64_t id : *scope.folders) h.u64(id);
  }
  h.count(scope.kinds.size());
  for (const ItemKind k : scope.kinds) h.u8(static_cast<uint8_t>(k));
  std::vector<LeafTerm> leaves;
  collect_query_terms(query, false, leaves);
  const bool by_folder = std::any_of(leaves.begin(), leaves.end(), [](const LeafTerm& l) {
    return std::holds_alternative<FolderTerm>(*l.term);
  });
  if (by_folder) {
    h.count(context.folders.size());
    for (const auto& [id, name] : context.folders) {
      h.u64(id);
      h.text(name);
    }
  }
  if (compares_with_now(leaves)) h.i64(context.now);
  return h.finish();
}

std::vector<SearchHit> query_index(SearchIndex& index, const model::Mailbox& mailbox,
                                   std::string_view text, const QueryContext& context,
                                   const ScopeFilter& scope) {
  const Query query = parse_query(text);
  refresh_index(index, mailbox);
  const uint64_t key = query_cache_key(query, context, scope, index.generation);
  for (const auto& entry : index.result_cache) {
    if (entry.key == key) return entry.hits;
  }
  auto hits = run_query(index, query, context, scope);
  if (index.result_cache.size() >= kResultCacheSize) {
    index.result_cache.erase(index.result_cache.begin());
  }
  index.result_cache.push_back(CachedHits{key, hits});
  return hits;
}

QueryCounts query_index_counts(SearchIndex& index, const model::Mailbox& mailbox,
                               std::string_view text, const QueryContext& context,
                               const ScopeFilter& scope) {
  const Query query = parse_query(text);
  refresh_index(index, mailbox);
  const uint64_t key = query_cache_key(query, context, scope, index.generation);
  for (const auto& entry : index.count_cache) {
    if (entry.key == key) return QueryCounts{entry.hits, entry.unread};
  }
  const QueryCounts counts = run_query_counts(index, query, context, scope);
  if (index.count_cache.size() >= kCountCacheSize) {
    index.count_cache.erase(index.count_cache.begin());
  }
  index.count_cache.push_back(CachedCounts{key, counts.hits, counts.unread});
  return counts;
}

}  // namespace qm::search
