#include "search/ranking.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qm::search {

namespace {

// The weight of a set of field bits: the largest weight among them.
float field_weight(uint8_t bits) {
  if (bits & kFieldSubject) return 4.0f;
  if (bits & kFieldFrom) return 3.0f;
  if (bits & (kFieldTo | kFieldAttachments)) return 2.0f;
  if (bits & kFieldCc) return 1.5f;
  return 1.0f;
}

// ln(count) + 1 for the occurrence counts that matter most, computed once.
float count_weight(uint16_t count) {
  static const auto table = [] {
    std::array<float, 256> t{};
    for (size_t c = 1; c < t.size(); ++c) t[c] = std::log(static_cast<float>(c)) + 1.0f;
    return t;
  }();
  return count < table.size() ? table[count] : std::log(static_cast<float>(count)) + 1.0f;
}

}  // namespace

float recency_bonus(int64_t now, int64_t date) {
  int64_t age;
  if (__builtin_sub_overflow(now, date, &age)) age = now > date ? INT64_MAX : INT64_MIN;
  const int64_t days = age > 0 ? age / 86400 : 0;
  return 3.0f * std::exp2(-static_cast<float>(days) / 14.0f);
}

std::vector<SearchHit> run_query(const SearchIndex& index, const Query& query,
                                 const QueryContext& context, const ScopeFilter& scope) {
  const ItemSet hits = evaluate_in_scope(index, query, context, scope);
  // A dense score table over item numbers: scoring then costs one array access per
  // posting of the query's tokens, whatever the number of hits.
  std::vector<float> scores(index.items.size(), 0.0f);
  size_t hit_count = 0;
  for_each_item(hits, index.items.size(), [&](uint32_t) { ++hit_count; });
  if (hit_count == 0) return {};
  const float live_items = static_cast<float>(std::max<size_t>(index.ids.size(), 1));

  std::vector<LeafTerm> leaves;
  collect_query_terms(query, false, leaves);
  for (const auto& leaf : leaves) {
    const auto* term = std::get_if<TextTerm>(leaf.term);
    if (leaf.negated || !term) continue;
    const uint8_t mask = text_field_mask(term->field);
    std::array<float, 64> weights{};
    for (uint8_t bits = 1; bits < 64; ++bits) weights[bits] = field_weight(bits & mask);
    const auto lists = term_token_ids(index, *term);
    if (std::any_of(lists.begin(), lists.end(), [](const auto& l) { return l.empty(); })) continue;
    for (const auto& ids : lists) {
      for (const uint32_t id : ids) {
        const auto& postings = index.postings[id];
        if (postings.empty()) continue;
        const float idf = std::log(live_items / static_cast<float>(postings.size()) + 1.0f);
        for (const Posting& p : postings) {
          const auto bits = static_cast<uint8_t>(p.fields & mask);
          if (bits == 0 || p.item / 64 >= hits.size() ||
              ((hits[p.item / 64] >> (p.item % 64)) & 1) == 0) {
            continue;
          }
          scores[p.item] += count_weight(p.count) * weights[bits] * idf;
        }
      }
    }
  }

  std::vector<SearchHit> out;
  out.reserve(hit_count);
  // The bonus depends on whole days of age only; most hits share a few recent days.
  std::array<float, 512> bonus_by_day;
  bonus_by_day.fill(-1.0f);
  for_each_item(hits, index.items.size(), [&](uint32_t n) {
    const IndexedItem& r = index.items[n];
    int64_t age;
    const bool fits = !__builtin_sub_overflow(context.now, r.date, &age);
    const int64_t days = fits && age > 0 ? age / 86400 : 0;
    float bonus;
    if (fits && days < static_cast<int64_t>(bonus_by_day.size())) {
      float& cached = bonus_by_day[static_cast<size_t>(days)];
      if (cached < 0) cached = recency_bonus(context.now, r.date);
      bonus = cached;
    } else {
      bonus = recency_bonus(context.now, r.date);
    }
    out.push_back(SearchHit{r.id, r.date, scores[n] + bonus});
  });
  sort_hits(out);
  return out;
}

}  // namespace qm::search
