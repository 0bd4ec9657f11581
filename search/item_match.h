#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/item_fields.h"
#include "search/query.h"

// Matching one item against a query without the index, and the term tests that the index
// evaluation shares with it, so that a term means the same with and without the index.
namespace qm::search {

// What a query is evaluated against besides the items.
struct QueryContext {
  std::vector<std::string> own_addresses;                 // for Me terms
  std::vector<std::pair<uint64_t, std::string>> folders;  // (id, name) for Folder terms
  int64_t now = 0;                                        // unix seconds
  int32_t offset_min = 0;                                 // local time-zone offset
};

// Inclusive day numbers; the int64 limits stand for open ends.
struct DayRange {
  int64_t first = std::numeric_limits<int64_t>::min();
  int64_t last = std::numeric_limits<int64_t>::max();

  friend bool operator==(const DayRange&, const DayRange&) = default;
};

// floor((t + offset_min * 60) / 86400), the sum saturating.
int64_t local_day(int64_t unix, int32_t offset_min);

// The words as consecutive tokens, byte for byte, the last word only as a beginning of its
// token when the prefix flag is set.
bool phrase_in_tokens(const TextMatch& words, std::span<const std::string> tokens);
bool phrase_in_tokens(const TextMatch& words, std::span<const std::string_view> tokens);

// The ids of the context's folders whose names hold the words, ascending.
std::vector<uint64_t> folder_term_ids(const QueryContext& context, const TextMatch& words);

DayRange date_spec_days(const QueryContext& context, const DateValue& value);
DayRange date_term_days(const QueryContext& context, const DateRange& range);
// `time` is read only when `present`.
bool date_condition_holds(const QueryContext& context, const ExpiryMatch& condition, bool present,
                          int64_t time);

// The own addresses trimmed and folded, empty ones dropped.
std::vector<std::string> folded_own_addresses(const QueryContext& context);

// Whether a size lies in the size term's range.
bool size_matches(const SizeMatch& match, uint64_t size);

// Whether the item matches the query. No scope is applied.
bool query_matches_item(const Query& query, const ItemFields& fields, const QueryContext& context);

// The byte ranges of `text` (a text of the field of order `field`, 0 to 5) that the
// positive text terms of the query hit: ascending, merged, at most 1000.
inline constexpr size_t kMaxHighlights = 1000;
std::vector<std::pair<uint64_t, uint64_t>> highlight_terms(const Query& query, int field,
                                                           std::string_view text);

}  // namespace qm::search
