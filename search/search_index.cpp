#include "search/search_index.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "base/unicode.h"
#include "search/fold.h"
#include "search/tokenizer.h"

namespace qm::search {

namespace {

constexpr uint32_t kNoNumber = 0xFFFFFFFF;
constexpr uint64_t kMaxTokenIds = 4294967295ULL;

// Takes the tokens of one field into the item's positions and occurrences (token id and
// field bit), until the field's cap is reached.
class IndexSink final : public TokenSink {
 public:
  IndexSink(SearchIndex& index, std::vector<uint32_t>& positions,
            std::vector<uint64_t>& occurrences)
      : index_(index), positions_(positions), occurrences_(occurrences) {}

  void start_field(size_t limit, uint8_t bit) {
    limit_ = limit;
    bit_ = bit;
  }
  size_t limit() const { return limit_; }

  bool accepts() override { return positions_.size() < limit_; }
  void take(std::string_view folded) override {
    const auto id = intern_token(index_, folded);
    if (!id) return;
    positions_.push_back(*id);
    occurrences_.push_back(uint64_t{*id} << 8 | bit_);
  }

 private:
  SearchIndex& index_;
  std::vector<uint32_t>& positions_;
  std::vector<uint64_t>& occurrences_;
  size_t limit_ = 0;
  uint8_t bit_ = 0;
};

// Calls fn with each text of the field of this order, without copying.
template <class Fn>
void for_each_field_text(const ItemFields& f, int order, std::string& scratch, Fn&& fn) {
  auto addresses = [&](const std::vector<AddressPair>& list) {
    for (const auto& pair : list) {
      scratch.assign(pair.name);
      scratch += ' ';
      scratch += pair.address;
      fn(std::string_view(scratch));
    }
  };
  switch (order) {
    case 0:
      fn(std::string_view(f.subject));
      break;
    case 1:
      addresses(f.from);
      break;
    case 2:
      addresses(f.to);
      break;
    case 3:
      addresses(f.cc);
      break;
    case 4:
      fn(std::string_view(f.body));
      break;
    default:
      for (const auto& name : f.attachments) fn(std::string_view(name));
      break;
  }
}

// Token ids as variable-length numbers of 7 bits a byte, each stored plus one so that the
// separator (all bits set) becomes 0: the frequent tokens, interned first, take 1 or 2
// bytes instead of 4.
void encode_position(std::vector<uint8_t>& out, uint32_t id) {
  uint32_t v = id + 1;
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

void decode_range(const std::vector<uint8_t>& bytes, size_t from, size_t to,
                  std::vector<uint32_t>& out) {
  for (size_t at = from; at < to && at < bytes.size();) {
    uint32_t v = 0;
    for (int shift = 0; at < bytes.size() && shift < 35; shift += 7) {
      const uint8_t b = bytes[at++];
      v |= static_cast<uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    out.push_back(v - 1);
  }
}

void set_live_bit(std::vector<uint64_t>& live, uint32_t n) {
  if (n / 64 >= live.size()) live.resize(n / 64 + 1, 0);
  live[n / 64] |= uint64_t{1} << (n % 64);
}

}  // namespace

std::vector<uint32_t> decode_positions(const IndexedItem& item) {
  std::vector<uint32_t> out;
  decode_range(item.positions, 0, item.positions.size(), out);
  return out;
}

void decode_field_positions(const IndexedItem& item, int field, std::vector<uint32_t>& out) {
  out.clear();
  const size_t from = field == 0 ? 0 : item.field_byte_ends[field - 1];
  decode_range(item.positions, from, item.field_byte_ends[field], out);
}

std::string encoded_positions(const std::vector<uint32_t>& ids) {
  std::vector<uint8_t> bytes;
  for (const uint32_t id : ids) encode_position(bytes, id);
  return std::string(bytes.begin(), bytes.end());
}

size_t find_token_run(std::string_view bytes, std::string_view pattern, size_t from) {
  if (pattern.empty() || bytes.size() < pattern.size()) return std::string_view::npos;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto first = static_cast<uint8_t>(pattern[0]);
  auto starts_here = [&](size_t at) {
    return data[at] == first && (at == 0 || (data[at - 1] & 0x80) == 0) &&
           bytes.compare(at, pattern.size(), pattern) == 0;
  };
  const size_t last = bytes.size() - pattern.size();  // the last possible start
  size_t at = from;
  if (pattern.size() >= 2) {
    // The pattern's first byte pair is rare even when its words are frequent: 16 starts
    // at a time are tested for it at once, and only a block that has it is looked at
    // closely.
    using Block = uint8_t __attribute__((vector_size(16)));
    const auto second = static_cast<uint8_t>(pattern[1]);
    for (; at + 16 <= last; at += 16) {
      Block here, next;
      std::memcpy(&here, data + at, sizeof here);
      std::memcpy(&next, data + at + 1, sizeof next);
      const auto pair = (here == first) & (next == second);
      uint64_t halves[2];
      std::memcpy(halves, &pair, sizeof halves);
      if ((halves[0] | halves[1]) == 0) continue;
      for (size_t s = at; s < at + 16; ++s) {
        if (starts_here(s)) return s;
      }
    }
  }
  for (; at <= last; ++at) {
    if (starts_here(at)) return at;
  }
  return std::string_view::npos;
}

void append_address(std::string& packed, uint8_t bit, std::string_view folded) {
  const auto length = static_cast<uint32_t>(folded.size());
  packed += static_cast<char>(bit);
  for (int i = 0; i < 4; ++i) packed += static_cast<char>((length >> (8 * i)) & 0xFF);
  packed += folded;
}

IndexStats index_stats(const SearchIndex& index) {
  IndexStats stats;
  stats.items = index.ids.size();
  stats.terms = index.tokens.size();
  for (const auto& list : index.postings) stats.postings += list.size();
  stats.removed = index.removed;
  return stats;
}

std::optional<uint32_t> intern_token(SearchIndex& index, std::string_view token) {
  if (const auto id = index.tokens.find(token)) return id;
  if (index.postings.size() >= kMaxTokenIds) return std::nullopt;
  const uint32_t id = index.tokens.add(token);
  index.sorted_tokens.emplace(std::string(token), id);
  index.postings.emplace_back();
  return id;
}

void index_item(SearchIndex& index, const ItemFields& fields) {
  remove_indexed_item(index, fields.id);
  if (index.items.size() >= kMaxIndexedItems) {
    compact_index(index);
    if (index.items.size() >= kMaxIndexedItems) return;
  }
  const auto n = static_cast<uint32_t>(index.items.size());
  IndexedItem record;
  std::vector<uint32_t> positions;
  std::vector<uint64_t> occurrences;
  IndexSink sink(index, positions, occurrences);
  std::string scratch;
  std::string address;
  size_t field_start = 0;
  for (int order = 0; order < kFieldCount; ++order) {
    sink.start_field(positions.size() + kFieldCaps[order], static_cast<uint8_t>(1 << order));
    bool first = true;
    bool full = false;
    for_each_field_text(fields, order, address, [&](std::string_view text) {
      if (full) return;
      if (!first) {
        auto& p = positions;
        if (!p.empty() && p.back() != kPositionSeparator && p.size() < sink.limit()) {
          p.push_back(kPositionSeparator);
        }
        if (p.size() >= sink.limit()) {
          full = true;
          return;
        }
      }
      first = false;
      tokenize_into(text, scratch, sink);
    });
    record.field_ends[order] = static_cast<uint32_t>(std::min<size_t>(positions.size(), kNoNumber));
    for (size_t i = order == 0 ? 0 : field_start; i < positions.size(); ++i) {
      encode_position(record.positions, positions[i]);
    }
    field_start = positions.size();
    record.field_byte_ends[order] =
        static_cast<uint32_t>(std::min<size_t>(record.positions.size(), kNoNumber));
  }

  // One posting per token: the occurrences sorted by token id, each run OR-ing its fields.
  std::sort(occurrences.begin(), occurrences.end());
  for (size_t i = 0; i < occurrences.size();) {
    const uint64_t token = occurrences[i] >> 8;
    uint8_t bits = 0;
    size_t j = i;
    for (; j < occurrences.size() && occurrences[j] >> 8 == token; ++j) {
      bits = static_cast<uint8_t>(bits | (occurrences[j] & 0xFF));
    }
    const auto count = static_cast<uint16_t>(std::min<size_t>(j - i, 65535));
    index.postings[token].push_back(Posting{n, count, bits});
    i = j;
  }

  const std::pair<uint8_t, const std::vector<AddressPair>*> lists[] = {
      {kFieldFrom, &fields.from}, {kFieldTo, &fields.to}, {kFieldCc, &fields.cc}};
  for (const auto& [bit, list] : lists) {
    for (const auto& pair : *list) {
      const std::string folded = fold_text(base::trim_white_space(pair.address));
      if (!folded.empty()) append_address(record.addresses, bit, folded);
    }
  }
  for (const auto& name : fields.categories) record.categories.push_back(token_texts(name));

  record.sent = fields.sent;
  record.expires = fields.expires;
  record.id = fields.id;
  record.folder = fields.folder;
  record.date = fields.date;
  record.size = fields.size;
  record.live = true;
  record.read = fields.read;
  record.flagged = fields.flagged;
  record.has_attachments = fields.has_attachments;
  record.importance = fields.importance;
  record.kind = static_cast<uint8_t>(fields.kind);
  record.positions.shrink_to_fit();
  index.items.push_back(std::move(record));
  set_live_bit(index.live, n);
  index.ids[fields.id] = n;
}

bool remove_indexed_item(SearchIndex& index, uint64_t id) {
  const auto it = index.ids.find(id);
  if (it == index.ids.end()) return false;
  const uint32_t n = it->second;
  index.ids.erase(it);
  if (n < index.items.size()) {
    IndexedItem& record = index.items[n];
    record.live = false;
    record.positions = {};
    record.addresses = {};
    record.field_byte_ends = {};
    record.categories = {};
  }
  if (n / 64 < index.live.size()) index.live[n / 64] &= ~(uint64_t{1} << (n % 64));
  if (index.removed < UINT64_MAX) ++index.removed;
  if (index.removed > kCompactAfterRemovals && index.removed > index.ids.size()) {
    compact_index(index);
  }
  return true;
}

void trim_index(SearchIndex& index) {
  for (auto& list : index.postings) list.shrink_to_fit();
}

void compact_index(SearchIndex& index) {
  if (index.removed == 0) return;
  const size_t old_count = index.items.size();
  std::vector<uint32_t> remap(old_count, kNoNumber);
  std::vector<IndexedItem> kept;
  kept.reserve(index.ids.size());
  for (size_t old = 0; old < old_count; ++old) {
    if (!index.items[old].live) continue;
    if (kept.size() < kNoNumber) remap[old] = static_cast<uint32_t>(kept.size());
    kept.push_back(std::move(index.items[old]));
  }
  for (auto& list : index.postings) {
    size_t out = 0;
    for (const Posting& p : list) {
      if (p.item >= old_count || remap[p.item] == kNoNumber) continue;
      list[out] = p;
      list[out].item = remap[p.item];
      ++out;
    }
    list.resize(out);
  }
  index.ids.clear();
  std::vector<uint64_t> live((kept.size() + 63) / 64, 0);
  for (size_t m = 0; m < kept.size() && m < kNoNumber; ++m) {
    index.ids[kept[m].id] = static_cast<uint32_t>(m);
    live[m / 64] |= uint64_t{1} << (m % 64);
  }
  index.items = std::move(kept);
  index.live = std::move(live);
  index.removed = 0;
}

}  // namespace qm::search
