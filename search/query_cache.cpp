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

namespace {

// The cached answer under `key`, else the computed one, cached as the newest entry with
// the oldest evicted first.
template <class Entry, class Compute>
auto answer_from(std::vector<Entry>& cache, size_t capacity, uint64_t key, Compute&& compute) {
  for (const auto& entry : cache) {
    if (entry.key == key) return entry.value;
  }
  auto value = compute();
  if (cache.size() >= capacity) cache.erase(cache.begin());
  cache.push_back(Entry{key, value});
  return value;
}

struct Prepared {
  Query query;
  uint64_t key;
};

// The parsed query and its cache key over the refreshed index.
Prepared prepare(SearchIndex& index, const model::Mailbox& mailbox, std::string_view text,
                 const QueryContext& context, const ScopeFilter& scope) {
  Query query = parse_query(text);
  refresh_index(index, mailbox);
  const uint64_t key = query_cache_key(query, context, scope, index.generation);
  return {std::move(query), key};
}

}  // namespace

std::vector<SearchHit> query_index(SearchIndex& index, const model::Mailbox& mailbox,
                                   std::string_view text, const QueryContext& context,
                                   const ScopeFilter& scope) {
  const Prepared p = prepare(index, mailbox, text, context, scope);
  return answer_from(index.result_cache, kResultCacheSize, p.key,
                     [&] { return run_query(index, p.query, context, scope); });
}

QueryCounts query_index_counts(SearchIndex& index, const model::Mailbox& mailbox,
                               std::string_view text, const QueryContext& context,
                               const ScopeFilter& scope) {
  const Prepared p = prepare(index, mailbox, text, context, scope);
  return answer_from(index.count_cache, kCountCacheSize, p.key,
                     [&] { return run_query_counts(index, p.query, context, scope); });
}

}  // namespace qm::search
