#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "search/item_fields.h"
#include "search/search_hit.h"

// The in-memory inverted index over every searchable item of a profile. Items are
// numbered densely so that evaluation works on bitsets of item numbers; removals only
// retire a record, and compaction drops retired records and renumbers the rest. Never
// written to disk. Not thread-safe: its owner serialises every use (the engine holds it
// behind a lock).
namespace qm::model {
struct Mailbox;
}

namespace qm::search {

// Limits of the index.
inline constexpr size_t kMaxIndexedItems = 4000000;
inline constexpr uint32_t kPositionSeparator = 0xFFFFFFFF;  // between texts of one field
inline constexpr uint64_t kCompactAfterRemovals = 4096;
inline constexpr uint32_t kFieldCaps[kFieldCount] = {16384, 16384, 16384, 16384, 131072, 16384};

struct Posting {
  uint32_t item = 0;   // item number
  uint16_t count = 0;  // positions of the token in the item, saturating
  uint8_t fields = 0;  // field bits in which the token occurs
};

struct IndexedItem {
  std::optional<int64_t> sent;
  std::optional<int64_t> expires;
  std::vector<std::pair<uint8_t, std::string>> addresses;  // (field bit, folded address)
  std::vector<std::vector<std::string>> categories;        // each category's tokens
  std::vector<uint32_t> positions;  // token ids of the six fields in order, with separators
  uint64_t id = 0;
  uint64_t folder = 0;
  int64_t date = 0;
  uint64_t size = 0;
  std::array<uint32_t, kFieldCount> field_ends{};  // field i spans [ends[i-1], ends[i])
  bool live = true;
  bool read = false;
  bool flagged = false;
  bool has_attachments = false;
  uint8_t importance = 1;
  uint8_t kind = 0;
};

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const;
};

struct CachedHits {
  uint64_t key = 0;
  std::vector<SearchHit> hits;
};
struct CachedCounts {
  uint64_t key = 0;
  uint64_t hits = 0;
  uint64_t unread = 0;
};

// The data set's shape when the last full refresh ended.
struct IndexStamp {
  std::array<uint64_t, 5> counts{};  // mail, appointments, contacts, tasks, notes
  uint64_t next_id = 0;

  friend bool operator==(const IndexStamp&, const IndexStamp&) = default;
};

struct SearchIndex {
  std::vector<std::vector<Posting>> postings;  // by token id
  std::vector<IndexedItem> items;              // by item number
  std::vector<uint64_t> live;                  // bit n set exactly when items[n] is live
  std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> tokens;
  std::map<std::string, uint32_t, std::less<>> sorted_tokens;
  std::unordered_map<uint64_t, uint32_t> ids;  // live items only
  uint64_t removed = 0;                        // since the last compaction, saturating

  // Refresh bookkeeping and the answer caches (index_refresh.h, query_cache.h).
  std::vector<CachedHits> result_cache;
  std::vector<CachedCounts> count_cache;
  std::unordered_map<uint64_t, uint64_t> fingerprints;
  std::set<uint64_t> pending;
  IndexStamp stamp;
  uint64_t generation = 0;
  bool built = false;
  bool dirty = false;
  // The data set as the last completed refresh saw it (a copy shares every record), so
  // that a full pass fingerprints only the records that changed since.
  std::shared_ptr<const model::Mailbox> seen;
};

struct IndexStats {
  uint64_t items = 0;     // live items
  uint64_t terms = 0;     // distinct tokens ever interned
  uint64_t postings = 0;  // stale postings included
  uint64_t removed = 0;

  friend bool operator==(const IndexStats&, const IndexStats&) = default;
};
IndexStats index_stats(const SearchIndex& index);

// Indexes one item, retiring any earlier record of its id first. An item that does not
// fit (the record list is full even after compaction) is left out without a report.
void index_item(SearchIndex& index, const ItemFields& fields);

// Retires the item with this id; false when it was not indexed (nothing changes then).
bool remove_indexed_item(SearchIndex& index, uint64_t id);

// The id of a token, interning it when new; nothing when the token table is full.
std::optional<uint32_t> intern_token(SearchIndex& index, std::string_view token);

// Drops retired records and renumbers the live ones in their order. Item numbers held
// from before are meaningless afterwards.
void compact_index(SearchIndex& index);

// Whether item number n is live.
inline bool is_live(const SearchIndex& index, uint32_t n) {
  return n / 64 < index.live.size() && ((index.live[n / 64] >> (n % 64)) & 1) != 0;
}

}  // namespace qm::search
