#include "search/item_match.h"

#include <algorithm>

#include "base/date_time.h"
#include "base/unicode.h"
#include "model/overloaded.h"
#include "search/fold.h"
#include "search/query_values.h"
#include "search/tokenizer.h"

namespace qm::search {

namespace {

constexpr int64_t kOpenLow = std::numeric_limits<int64_t>::min();
constexpr int64_t kOpenHigh = std::numeric_limits<int64_t>::max();
// A term stops scanning once more ranges than this are held, so that a text full of one
// word cannot flood the display.
constexpr size_t kMaxHighlightScan = 3999;

template <class Text>
bool phrase_at(const TextMatch& words, std::span<const Text> tokens, size_t s) {
  const size_t k = words.words.size();
  for (size_t i = 0; i < k; ++i) {
    const std::string_view token = tokens[s + i];
    const std::string_view word = words.words[i];
    const bool last_prefix = words.prefix && i + 1 == k;
    if (last_prefix ? !token.starts_with(word) : token != word) return false;
  }
  return true;
}

template <class Text>
bool phrase_in(const TextMatch& words, std::span<const Text> tokens) {
  const size_t k = words.words.size();
  if (k == 0 || k > tokens.size()) return false;
  for (size_t s = 0; s + k <= tokens.size(); ++s) {
    if (phrase_at(words, tokens, s)) return true;
  }
  return false;
}

// The first day of month number m (12 * year + month - 1) and its length.
std::pair<int64_t, int64_t> month_days(int64_t m) {
  const int64_t year = m >= 0 ? m / 12 : -((-m + 11) / 12);
  const auto month = static_cast<uint8_t>(m - year * 12 + 1);
  const int64_t first = base::days_from_civil(year, month, 1).value_or(0);
  return {first, base::days_in_month(year, month)};
}

int64_t month_number(const base::CivilDate& d) {
  return 12 * d.year + (d.month - 1);
}

bool text_field_holds(const TextTerm& t, const ItemFields& fields) {
  const uint8_t mask = text_field_mask(t.field);
  for (int order = 0; order < kFieldCount; ++order) {
    const auto bit = static_cast<uint8_t>(1 << order);
    if ((mask & bit) == 0) continue;
    for (const auto& text : field_texts(fields, bit)) {
      const auto tokens = token_texts(text);
      if (phrase_in_tokens(t.match, tokens)) return true;
    }
  }
  return false;
}

bool me_holds(const MeTerm& t, const ItemFields& fields, const QueryContext& context) {
  const auto own = folded_own_addresses(context);
  if (own.empty()) return false;
  std::vector<const std::vector<AddressPair>*> lists;
  switch (t.field) {
    case TextField::From:
      lists = {&fields.from};
      break;
    case TextField::To:
      lists = {&fields.to};
      break;
    case TextField::Cc:
      lists = {&fields.cc};
      break;
    case TextField::ToCc:
      lists = {&fields.to, &fields.cc};
      break;
    case TextField::Participants:
    case TextField::Any:
      lists = {&fields.from, &fields.to, &fields.cc};
      break;
    default:
      return false;
  }
  for (const auto* list : lists) {
    for (const auto& pair : *list) {
      const std::string folded = fold_text(base::trim_white_space(pair.address));
      if (!folded.empty() && std::find(own.begin(), own.end(), folded) != own.end()) return true;
    }
  }
  return false;
}

bool term_holds(const QueryTerm& term, const ItemFields& fields, const QueryContext& context) {
  return std::visit(
      model::Overloaded{
          [&](const TextTerm& t) { return text_field_holds(t, fields); },
          [&](const MeTerm& t) { return me_holds(t, fields, context); },
          [&](const CategoryTerm& t) {
            if (t.kind == CategoryKind::AnyCategory) return !fields.categories.empty();
            if (t.kind == CategoryKind::NoCategory) return fields.categories.empty();
            for (const auto& name : fields.categories) {
              if (phrase_in_tokens(t.match, token_texts(name))) return true;
            }
            return false;
          },
          [&](const FolderTerm& t) {
            const auto ids = folder_term_ids(context, t.match);
            return std::binary_search(ids.begin(), ids.end(), fields.folder);
          },
          [&](const HasAttachmentsTerm& t) { return fields.has_attachments == t.value; },
          [&](const IsReadTerm& t) { return fields.read == t.value; },
          [&](const IsFlaggedTerm& t) { return fields.flagged == t.value; },
          [&](const ImportanceTerm& t) { return fields.importance == t.value; },
          [&](const DateTerm& t) {
            const DayRange days = date_term_days(context, t.range);
            const int64_t time = t.sent && fields.sent ? *fields.sent : fields.date;
            const int64_t day = local_day(time, context.offset_min);
            return days.first <= day && day <= days.last;
          },
          [&](const SizeTerm& t) { return size_matches(t.match, fields.size); },
          [&](const KindTerm& t) { return fields.kind == t.kind; },
          [&](const ExpiresTerm& t) {
            const auto condition = parse_expiry(t.text);
            return condition &&
                   date_condition_holds(context, *condition, fields.expires.has_value(),
                                        fields.expires.value_or(0));
          },
          [&](const InvalidTerm&) { return false; }},
      term);
}

}  // namespace

uint8_t text_field_mask(TextField field) {
  constexpr uint8_t kMasks[] = {63, 2, 4, 8, 12, 14, 1, 16, 32};
  return kMasks[static_cast<size_t>(field)];
}

int64_t local_day(int64_t unix, int32_t offset_min) {
  return base::local_day_number(unix, offset_min);
}

bool phrase_in_tokens(const TextMatch& words, std::span<const std::string> tokens) {
  return phrase_in(words, tokens);
}
bool phrase_in_tokens(const TextMatch& words, std::span<const std::string_view> tokens) {
  return phrase_in(words, tokens);
}

std::vector<uint64_t> folder_term_ids(const QueryContext& context, const TextMatch& words) {
  std::vector<uint64_t> ids;
  for (const auto& [id, name] : context.folders) {
    if (phrase_in_tokens(words, token_texts(name))) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

DayRange date_spec_days(const QueryContext& context, const DateValue& value) {
  const int64_t today = local_day(context.now, context.offset_min);
  const int64_t sunday = today - (((today + 4) % 7) + 7) % 7;
  const base::CivilDate civil = base::civil_from_days(today);
  auto whole_month = [](int64_t m) {
    const auto [first, length] = month_days(m);
    return DayRange{first, first + length - 1};
  };
  auto whole_year = [](int64_t year) {
    return DayRange{base::days_from_civil(year, 1, 1).value_or(0),
                    base::days_from_civil(year, 12, 31).value_or(0)};
  };
  auto months_ago = [&](int64_t n) {
    const auto [first, length] = month_days(month_number(civil) - n);
    const int64_t day = first + std::min<int64_t>(civil.day, length) - 1;
    return DayRange{day, day};
  };
  return std::visit(model::Overloaded{[&](const AbsoluteDate& d) {
                                        return DayRange{d.day, d.day};
                                      },
                                      [&](NamedDate n) {
                                        switch (n) {
                                          case NamedDate::Today:
                                            return DayRange{today, today};
                                          case NamedDate::Yesterday:
                                            return DayRange{today - 1, today - 1};
                                          case NamedDate::Tomorrow:
                                            return DayRange{today + 1, today + 1};
                                          case NamedDate::ThisWeek:
                                            return DayRange{sunday, sunday + 6};
                                          case NamedDate::LastWeek:
                                            return DayRange{sunday - 7, sunday - 1};
                                          case NamedDate::NextWeek:
                                            return DayRange{sunday + 7, sunday + 13};
                                          case NamedDate::ThisMonth:
                                            return whole_month(month_number(civil));
                                          case NamedDate::LastMonth:
                                            return whole_month(month_number(civil) - 1);
                                          case NamedDate::NextMonth:
                                            return whole_month(month_number(civil) + 1);
                                          case NamedDate::ThisYear:
                                            return whole_year(civil.year);
                                          case NamedDate::LastYear:
                                            return whole_year(civil.year - 1);
                                          case NamedDate::NextYear:
                                            break;
                                        }
                                        return whole_year(civil.year + 1);
                                      },
                                      [&](const AgoDate& a) {
                                        const int64_t n = a.count;
                                        switch (a.unit) {
                                          case DateUnit::Day:
                                            return DayRange{today - n, today - n};
                                          case DateUnit::Week:
                                            return DayRange{today - 7 * n, today - 7 * n};
                                          case DateUnit::Month:
                                            return months_ago(n);
                                          case DateUnit::Year:
                                            break;
                                        }
                                        return months_ago(12 * n);
                                      }},
                    value);
}

DayRange date_term_days(const QueryContext& context, const DateRange& range) {
  DayRange days;
  if (range.start_bound == DateBound::Inclusive) {
    days.first = date_spec_days(context, range.start).first;
  } else if (range.start_bound == DateBound::Exclusive) {
    const int64_t last = date_spec_days(context, range.start).last;
    days.first = last == kOpenHigh ? last : last + 1;
  }
  if (range.end_bound == DateBound::Inclusive) {
    days.last = date_spec_days(context, range.end).last;
  } else if (range.end_bound == DateBound::Exclusive) {
    const int64_t first = date_spec_days(context, range.end).first;
    days.last = first == kOpenLow ? first : first - 1;
  }
  return days;
}

bool date_condition_holds(const QueryContext& context, const ExpiryMatch& condition, bool present,
                          int64_t time) {
  if (condition.kind == ExpiryKind::AnyExpiry) return present;
  if (condition.kind == ExpiryKind::NoExpiry) return !present;
  if (!present) return false;
  switch (condition.kind) {
    case ExpiryKind::Soon:
      return time > context.now &&
             local_day(time, context.offset_min) <= local_day(context.now, context.offset_min) + 7;
    case ExpiryKind::Past:
      return time <= context.now;
    default: {
      const DayRange days = date_term_days(context, condition.range);
      const int64_t day = local_day(time, context.offset_min);
      return days.first <= day && day <= days.last;
    }
  }
}

std::vector<std::string> folded_own_addresses(const QueryContext& context) {
  std::vector<std::string> own;
  for (const auto& address : context.own_addresses) {
    std::string folded = fold_text(base::trim_white_space(address));
    if (!folded.empty()) own.push_back(std::move(folded));
  }
  return own;
}

bool size_matches(const SizeMatch& match, uint64_t size) {
  if (const auto* category = std::get_if<SizeCategory>(&match)) {
    const SizeRange r = size_category_range(*category);
    return r.min <= size && size <= r.max;
  }
  const auto& b = std::get<SizeBetween>(match);
  return (!b.min || *b.min <= size) && (!b.max || size <= *b.max);
}

bool query_matches_item(const Query& query, const ItemFields& fields, const QueryContext& context) {
  const Query* q = &query;
  bool negated = false;
  while (q->kind == QueryKind::Not) {
    negated = !negated;
    q = &q->children.front();
  }
  bool result = false;
  switch (q->kind) {
    case QueryKind::Empty:
      result = true;
      break;
    case QueryKind::Nothing:
    case QueryKind::Not:
      result = false;
      break;
    case QueryKind::And:
      result = std::all_of(q->children.begin(), q->children.end(),
                           [&](const Query& c) { return query_matches_item(c, fields, context); });
      break;
    case QueryKind::Or:
      result = std::any_of(q->children.begin(), q->children.end(),
                           [&](const Query& c) { return query_matches_item(c, fields, context); });
      break;
    case QueryKind::Term:
      result = term_holds(q->term, fields, context);
      break;
  }
  return result != negated;
}

std::vector<std::pair<uint64_t, uint64_t>> highlight_terms(const Query& query, int field,
                                                           std::string_view text) {
  std::vector<std::pair<uint64_t, uint64_t>> merged;
  if (field < 0 || field >= kFieldCount || text.empty()) return merged;
  const auto bit = static_cast<uint8_t>(1 << field);
  std::vector<LeafTerm> leaves;
  collect_query_terms(query, false, leaves);
  std::vector<const TextTerm*> kept;
  for (const auto& leaf : leaves) {
    const auto* t = std::get_if<TextTerm>(leaf.term);
    if (!leaf.negated && t && (text_field_mask(t->field) & bit) != 0) kept.push_back(t);
  }
  if (kept.empty()) return merged;
  const auto tokens = tokenize(text);
  std::vector<std::string_view> texts;
  texts.reserve(tokens.size());
  for (const auto& token : tokens) texts.push_back(token.text);
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  for (const TextTerm* t : kept) {
    const size_t k = t->match.words.size();
    if (k == 0 || k > texts.size()) continue;
    for (size_t s = 0; s + k <= texts.size(); ++s) {
      if (phrase_at(t->match, std::span<const std::string_view>(texts), s)) {
        ranges.emplace_back(tokens[s].start, tokens[s + k - 1].end);
      }
      if (ranges.size() > kMaxHighlightScan) break;
    }
  }
  std::sort(ranges.begin(), ranges.end());
  for (const auto& r : ranges) {
    if (!merged.empty() && r.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, r.second);
    } else {
      merged.push_back(r);
    }
  }
  if (merged.size() > kMaxHighlights) merged.resize(kMaxHighlights);
  return merged;
}

}  // namespace qm::search
