#include "search/evaluate.h"

#include <algorithm>
#include <bit>

#include "model/overloaded.h"
#include "search/query_values.h"

namespace qm::search {

namespace {

size_t word_count(const SearchIndex& index) {
  return (index.items.size() + 63) / 64;
}

ItemSet empty_set(const SearchIndex& index) {
  return ItemSet(word_count(index), 0);
}

bool any_bit(const ItemSet& set) {
  return std::any_of(set.begin(), set.end(), [](uint64_t w) { return w != 0; });
}

void and_into(ItemSet& acc, const ItemSet& other) {
  for (size_t w = 0; w < acc.size(); ++w) acc[w] &= w < other.size() ? other[w] : 0;
}

void or_into(ItemSet& acc, const ItemSet& other) {
  if (other.size() > acc.size()) acc.resize(other.size(), 0);
  for (size_t w = 0; w < other.size(); ++w) acc[w] |= other[w];
}

// Every live record that satisfies `test`.
template <class Test>
ItemSet scan_items(const SearchIndex& index, Test&& test) {
  ItemSet set = empty_set(index);
  for_each_item(index.live, index.items.size(), [&](uint32_t n) {
    if (test(index.items[n])) set[n / 64] |= uint64_t{1} << (n % 64);
  });
  return set;
}

// Common words leave a phrase check on almost every item, and the records and position
// bytes of the items lie all over the heap: asking for them a few candidates ahead of the
// check hides most of the memory latency that would otherwise dominate.
void fetch_ahead(const SearchIndex& index, const std::vector<uint32_t>& candidates, size_t i) {
  constexpr size_t kRecordsAhead = 24;
  constexpr size_t kBytesAhead = 12;
  constexpr size_t kLine = 64;
  if (i + kRecordsAhead < candidates.size()) {
    const IndexedItem& r = index.items[candidates[i + kRecordsAhead]];
    __builtin_prefetch(&r.positions);
    __builtin_prefetch(&r.field_byte_ends);
  }
  if (i + kBytesAhead < candidates.size()) {
    const IndexedItem& r = index.items[candidates[i + kBytesAhead]];
    const size_t lines = std::min<size_t>(r.positions.size(), 16 * kLine);
    for (size_t at = 0; at < lines; at += kLine) __builtin_prefetch(r.positions.data() + at);
  }
}

// The least instant at which `reached` holds, `reached` being false and then true as time
// goes on; nothing when it never holds.
template <class Reached>
std::optional<int64_t> first_instant(Reached&& reached) {
  // Instants in unsigned order, so that the bisection cannot overflow.
  auto instant = [](uint64_t u) { return std::bit_cast<int64_t>(u ^ (uint64_t{1} << 63)); };
  uint64_t low = 0, high = UINT64_MAX;
  if (!reached(instant(high))) return std::nullopt;
  while (low < high) {
    const uint64_t mid = low + (high - low) / 2;
    if (reached(instant(mid))) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return instant(low);
}

// The instants whose local day lies in a day range. The local day never decreases as time
// goes on, so they form one span, found once instead of a day computed for every item.
struct InstantSpan {
  std::optional<int64_t> first;  // nothing: no instant
  std::optional<int64_t> after;  // the first instant past the span; nothing: none

  bool holds(int64_t time) const { return first && *first <= time && (!after || time < *after); }
};

InstantSpan instants_of_days(const DayRange& days, int32_t offset_min) {
  return {first_instant([&](int64_t t) { return local_day(t, offset_min) >= days.first; }),
          first_instant([&](int64_t t) { return local_day(t, offset_min) > days.last; })};
}

ItemSet text_term_set(const SearchIndex& index, const TextTerm& term) {
  const uint8_t mask = text_field_mask(term.field);
  const auto lists = term_token_ids(index, term);
  if (lists.empty()) return empty_set(index);
  for (const auto& ids : lists) {
    if (ids.empty()) return empty_set(index);
  }
  ItemSet acc;
  for (size_t i = 0; i < lists.size(); ++i) {
    ItemSet word = empty_set(index);
    for (const uint32_t id : lists[i]) {
      for (const Posting& p : index.postings[id]) {
        if ((p.fields & mask) != 0 && p.item / 64 < word.size()) {
          word[p.item / 64] |= uint64_t{1} << (p.item % 64);
        }
      }
    }
    if (i == 0) {
      acc = std::move(word);
    } else {
      and_into(acc, word);
    }
    if (!any_bit(acc)) return acc;
  }
  and_into(acc, index.live);
  if (lists.size() >= 2) {
    const PhraseWords phrase = prepare_phrase(lists);
    std::vector<uint32_t> candidates;
    for_each_item(acc, index.items.size(), [&](uint32_t n) { candidates.push_back(n); });
    for (size_t i = 0; i < candidates.size(); ++i) {
      fetch_ahead(index, candidates, i);
      const uint32_t n = candidates[i];
      if (phrase_missing(index, n, mask, phrase)) acc[n / 64] &= ~(uint64_t{1} << (n % 64));
    }
  }
  return acc;
}

ItemSet term_set(const SearchIndex& index, const QueryTerm& term, const QueryContext& context,
                 const std::vector<std::string>& own) {
  return std::visit(
      model::Overloaded{
          [&](const TextTerm& t) { return text_term_set(index, t); },
          [&](const MeTerm& t) {
            if (own.empty()) return empty_set(index);
            const uint8_t mask = text_field_mask(t.field);
            return scan_items(index, [&](const IndexedItem& r) {
              bool found = false;
              for_each_address(r, [&](uint8_t bit, std::string_view address) {
                found = found || ((bit & mask) != 0 &&
                                  std::find(own.begin(), own.end(), address) != own.end());
              });
              return found;
            });
          },
          [&](const CategoryTerm& t) {
            return scan_items(index, [&](const IndexedItem& r) {
              if (t.kind == CategoryKind::AnyCategory) return !r.categories.empty();
              if (t.kind == CategoryKind::NoCategory) return r.categories.empty();
              for (const auto& tokens : r.categories) {
                if (phrase_in_tokens(t.match, tokens)) return true;
              }
              return false;
            });
          },
          [&](const FolderTerm& t) {
            const auto ids = folder_term_ids(context, t.match);
            if (ids.empty()) return empty_set(index);
            return scan_items(index, [&](const IndexedItem& r) {
              return std::binary_search(ids.begin(), ids.end(), r.folder);
            });
          },
          [&](const HasAttachmentsTerm& t) {
            return scan_items(index,
                              [&](const IndexedItem& r) { return r.has_attachments == t.value; });
          },
          [&](const IsReadTerm& t) {
            return scan_items(index, [&](const IndexedItem& r) { return r.read == t.value; });
          },
          [&](const IsFlaggedTerm& t) {
            return scan_items(index, [&](const IndexedItem& r) { return r.flagged == t.value; });
          },
          [&](const ImportanceTerm& t) {
            return scan_items(index, [&](const IndexedItem& r) { return r.importance == t.value; });
          },
          [&](const KindTerm& t) {
            return scan_items(index, [&](const IndexedItem& r) {
              return r.kind == static_cast<uint8_t>(t.kind);
            });
          },
          [&](const DateTerm& t) {
            const DayRange days = date_term_days(context, t.range);
            const InstantSpan span = instants_of_days(days, context.offset_min);
            return scan_items(index, [&](const IndexedItem& r) {
              const int64_t time = t.sent && r.sent ? *r.sent : r.date;
              return span.holds(time);
            });
          },
          [&](const SizeTerm& t) {
            return scan_items(index,
                              [&](const IndexedItem& r) { return size_matches(t.match, r.size); });
          },
          [&](const ExpiresTerm& t) {
            const auto condition = parse_expiry(t.text);
            if (!condition) return empty_set(index);
            return scan_items(index, [&](const IndexedItem& r) {
              return date_condition_holds(context, *condition, r.expires.has_value(),
                                          r.expires.value_or(0));
            });
          },
          [&](const InvalidTerm&) { return empty_set(index); }},
      term);
}

}  // namespace

std::vector<uint32_t> lookup_token_ids(const SearchIndex& index, std::string_view word,
                                       bool prefix) {
  std::vector<uint32_t> ids;
  if (!prefix) {
    if (const auto id = index.tokens.find(word)) ids.push_back(*id);
    return ids;
  }
  for (auto it = index.sorted_tokens.lower_bound(word);
       it != index.sorted_tokens.end() && std::string_view(it->first).starts_with(word); ++it) {
    ids.push_back(it->second);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<std::vector<uint32_t>> term_token_ids(const SearchIndex& index, const TextTerm& term) {
  const auto& words = term.match.words;
  std::vector<std::vector<uint32_t>> lists;
  lists.reserve(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    lists.push_back(lookup_token_ids(index, words[i], term.match.prefix && i + 1 == words.size()));
  }
  return lists;
}

PhraseWords prepare_phrase(std::vector<std::vector<uint32_t>> lists) {
  PhraseWords phrase;
  const bool single = std::all_of(lists.begin(), lists.end(),
                                  [](const std::vector<uint32_t>& l) { return l.size() == 1; });
  if (single) {
    std::vector<uint32_t> ids;
    for (const auto& l : lists) ids.push_back(l[0]);
    phrase.pattern = encoded_positions(ids);
  }
  phrase.lists = std::move(lists);
  return phrase;
}

bool phrase_missing(const SearchIndex& index, uint32_t n, uint8_t mask,
                    const std::vector<std::vector<uint32_t>>& lists) {
  return phrase_missing(index, n, mask, prepare_phrase(lists));
}

bool phrase_missing(const SearchIndex& index, uint32_t n, uint8_t mask, const PhraseWords& phrase) {
  if (n >= index.items.size()) return true;
  const IndexedItem& r = index.items[n];
  const auto& lists = phrase.lists;
  const size_t k = lists.size();
  if (!phrase.pattern.empty()) {
    // Words looked up exactly: their encoded ids in a row are one byte pattern, found in
    // the field's bytes where it starts at a token boundary. Neighbouring fields of the
    // mask are searched as one span (a field's start is a token boundary in the span too);
    // a match that runs into the next field does not count.
    const std::string_view bytes(reinterpret_cast<const char*>(r.positions.data()),
                                 r.positions.size());
    auto field_start = [&](int order) -> size_t {
      return order == 0 ? 0 : std::min<size_t>(r.field_byte_ends[order - 1], bytes.size());
    };
    auto field_end = [&](int order) -> size_t {
      return std::min<size_t>(r.field_byte_ends[order], bytes.size());
    };
    for (int order = 0; order < kFieldCount;) {
      if ((mask & (1 << order)) == 0) {
        ++order;
        continue;
      }
      int next = order;
      while (next < kFieldCount && (mask & (1 << next)) != 0) ++next;
      const size_t from = field_start(order);
      const size_t to = std::max(from, field_end(next - 1));
      const std::string_view span = bytes.substr(from, to - from);
      int field = order;
      for (size_t at = find_token_run(span, phrase.pattern, 0); at != std::string_view::npos;
           at = find_token_run(span, phrase.pattern, at + 1)) {
        while (field + 1 < next && field_end(field) <= from + at) ++field;
        if (from + at + phrase.pattern.size() <= field_end(field)) return false;
      }
      order = next;
    }
    return true;
  }
  thread_local std::vector<uint32_t> field;
  for (int order = 0; order < kFieldCount; ++order) {
    if ((mask & (1 << order)) == 0) continue;
    const size_t start = order == 0 ? 0 : r.field_ends[order - 1];
    const size_t end = r.field_ends[order];
    if (start > end || end - start < k) continue;
    decode_field_positions(r, order, field);
    for (size_t s = 0; s + k <= field.size(); ++s) {
      bool all = true;
      for (size_t m = 0; m < k && all; ++m) {
        all = std::binary_search(lists[m].begin(), lists[m].end(), field[s + m]);
      }
      if (all) return false;
    }
  }
  return true;
}

ItemSet evaluate_query(const SearchIndex& index, const Query& query, const QueryContext& context,
                       const std::vector<std::string>& own) {
  switch (query.kind) {
    case QueryKind::Empty:
      return index.live;
    case QueryKind::Nothing:
      return empty_set(index);
    case QueryKind::And: {
      if (query.children.empty()) return index.live;
      ItemSet acc = evaluate_query(index, query.children.front(), context, own);
      for (size_t i = 1; i < query.children.size(); ++i) {
        if (!any_bit(acc)) return acc;
        and_into(acc, evaluate_query(index, query.children[i], context, own));
      }
      return acc;
    }
    case QueryKind::Or: {
      ItemSet acc = empty_set(index);
      for (const auto& child : query.children)
        or_into(acc, evaluate_query(index, child, context, own));
      return acc;
    }
    case QueryKind::Not: {
      ItemSet acc = index.live;
      const ItemSet inner = evaluate_query(index, query.children.front(), context, own);
      for (size_t w = 0; w < acc.size() && w < inner.size(); ++w) acc[w] &= ~inner[w];
      return acc;
    }
    case QueryKind::Term:
      break;
  }
  return term_set(index, query.term, context, own);
}

ItemSet evaluate_in_scope(const SearchIndex& index, const Query& query, const QueryContext& context,
                          const ScopeFilter& scope) {
  const auto own = folded_own_addresses(context);
  ItemSet candidates;
  if (scope.kinds.empty() && !scope.folders) {
    candidates = index.live;
  } else {
    uint32_t kind_mask = 0;
    for (const ItemKind k : scope.kinds) kind_mask |= 1u << static_cast<uint8_t>(k);
    candidates = scan_items(index, [&](const IndexedItem& r) {
      const bool folder_ok = !scope.folders || scope.folders->contains(r.folder);
      const bool kind_ok = kind_mask == 0 || ((kind_mask >> r.kind) & 1) != 0;
      return folder_ok && kind_ok;
    });
  }
  candidates.resize(word_count(index), 0);
  if (!any_bit(candidates)) return candidates;
  and_into(candidates, evaluate_query(index, query, context, own));
  return candidates;
}

QueryCounts run_query_counts(const SearchIndex& index, const Query& query,
                             const QueryContext& context, const ScopeFilter& scope) {
  QueryCounts counts;
  for_each_item(evaluate_in_scope(index, query, context, scope), index.items.size(),
                [&](uint32_t n) {
                  ++counts.hits;
                  if (!index.items[n].read) ++counts.unread;
                });
  return counts;
}

}  // namespace qm::search
