#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "search/item_match.h"
#include "search/query.h"
#include "search/search_index.h"

// Query evaluation over the index: every intermediate result is a bitset over item
// numbers. The index is only read.
namespace qm::search {

using ItemSet = std::vector<uint64_t>;  // bit n of word n / 64

// The item kinds and folders a search covers.
struct ScopeFilter {
  std::vector<ItemKind> kinds;                // empty: every kind
  std::optional<std::set<uint64_t>> folders;  // absent: every folder; empty: none

  friend bool operator==(const ScopeFilter&, const ScopeFilter&) = default;
};

// The live items of the scope that match the query; ceil(records / 64) words.
ItemSet evaluate_in_scope(const SearchIndex& index, const Query& query, const QueryContext& context,
                          const ScopeFilter& scope);

// `own` is the folded own-address list (folded_own_addresses). No scope is applied.
ItemSet evaluate_query(const SearchIndex& index, const Query& query, const QueryContext& context,
                       const std::vector<std::string>& own);

// The token ids of a word, ascending: its own id, or with `prefix` every token beginning
// with it.
std::vector<uint32_t> lookup_token_ids(const SearchIndex& index, std::string_view word,
                                       bool prefix);

// One id list per word of the term, the last word prefix-expanded for a prefix term.
std::vector<std::vector<uint32_t>> term_token_ids(const SearchIndex& index, const TextTerm& term);

// Whether item n lacks the words as consecutive positions inside one text of a field of
// the mask.
bool phrase_missing(const SearchIndex& index, uint32_t n, uint8_t mask,
                    const std::vector<std::vector<uint32_t>>& lists);

// A phrase's id lists prepared once for checking many items: when every word has exactly
// one id, the ids in a row are also one pattern of stored position bytes.
struct PhraseWords {
  std::vector<std::vector<uint32_t>> lists;
  std::string pattern;  // empty unless every list holds one id
};
PhraseWords prepare_phrase(std::vector<std::vector<uint32_t>> lists);
bool phrase_missing(const SearchIndex& index, uint32_t n, uint8_t mask, const PhraseWords& phrase);

QueryCounts run_query_counts(const SearchIndex& index, const Query& query,
                             const QueryContext& context, const ScopeFilter& scope);

// Calls fn(n) for each set bit below `limit`, ascending.
template <class Fn>
void for_each_item(const ItemSet& set, size_t limit, Fn&& fn) {
  for (size_t w = 0; w < set.size(); ++w) {
    for (uint64_t bits = set[w]; bits != 0; bits &= bits - 1) {
      const size_t n = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
      if (n >= limit) return;
      fn(static_cast<uint32_t>(n));
    }
  }
}

}  // namespace qm::search
