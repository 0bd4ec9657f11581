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
#include "search/token_table.h"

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

// Packed to 7 bytes: the index holds one per token and item.
struct [[gnu::packed]] Posting {
  uint32_t item = 0;   // item number
  uint16_t count = 0;  // positions of the token in the item, saturating
  uint8_t fields = 0;  // field bits in which the token occurs
};

struct IndexedItem {
  // The fields that scans and ranking read for every hit come first, so that a record
  // costs one cache line to read.
  uint64_t id = 0;
  int64_t date = 0;
  uint64_t folder = 0;
  uint64_t size = 0;
  std::optional<int64_t> sent;
  bool live = true;
  bool read = false;
  bool flagged = false;
  bool has_attachments = false;
  uint8_t importance = 1;
  uint8_t kind = 0;
  std::optional<int64_t> expires;
  // (field bit, folded address) entries, packed as the bit, a 4-byte length and the bytes
  // (for_each_address reads them).
  std::string addresses;
  std::vector<std::vector<std::string>> categories;  // each category's tokens
  // The item's token sequence: the six fields in order, kPositionSeparator between two
  // texts of one field; stored as variable-length numbers (decode_positions reads it).
  std::vector<uint8_t> positions;
  std::array<uint32_t, kFieldCount> field_ends{};       // field i spans [ends[i-1], ends[i])
  std::array<uint32_t, kFieldCount> field_byte_ends{};  // the same in bytes of `positions`
};

struct CachedHits {
  uint64_t key = 0;
  std::vector<SearchHit> value;
};
// The number of hits and how many of them are unread.
struct QueryCounts {
  uint64_t hits = 0;
  uint64_t unread = 0;

  friend bool operator==(const QueryCounts&, const QueryCounts&) = default;
};
struct CachedCounts {
  uint64_t key = 0;
  QueryCounts value;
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
  TokenTable tokens;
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

// The whole token sequence of an item, and the tokens of one field (order 0 to 5).
std::vector<uint32_t> decode_positions(const IndexedItem& item);
void decode_field_positions(const IndexedItem& item, int field, std::vector<uint32_t>& out);
// Token ids in the stored form of positions. The form is self-delimiting and never holds a
// zero byte except as the separator.
std::string encoded_positions(const std::vector<uint32_t>& ids);
// The first offset from `from` on at which stored position bytes hold `pattern` (the
// encoded form of one or more ids) starting at a token boundary; npos when there is none.
size_t find_token_run(std::string_view bytes, std::string_view pattern, size_t from);

void append_address(std::string& packed, uint8_t bit, std::string_view folded);
// Calls fn(bit, folded address) for each address entry of the item, in order.
template <class Fn>
void for_each_address(const IndexedItem& item, Fn&& fn) {
  const std::string_view packed = item.addresses;
  for (size_t at = 0; at + 5 <= packed.size();) {
    const auto bit = static_cast<uint8_t>(packed[at]);
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<uint8_t>(packed[at + 1 + i]);
    fn(bit, packed.substr(at + 5, length));
    at += 5 + length;
  }
}

// Gives back the room that growing posting lists keep in reserve; worth it after many
// items were indexed at once.
void trim_index(SearchIndex& index);

// Whether item number n is live.
inline bool is_live(const SearchIndex& index, uint32_t n) {
  return n / 64 < index.live.size() && ((index.live[n / 64] >> (n % 64)) & 1) != 0;
}

}  // namespace qm::search
