#include "search/item_match.h"

#include <gtest/gtest.h>

#include "base/date_time.h"

namespace qm::search {
namespace {

int64_t day(int64_t y, uint8_t m, uint8_t d) {
  return *base::days_from_civil(y, m, d);
}
int64_t noon(int64_t y, uint8_t m, uint8_t d) {
  return day(y, m, d) * 86400 + 43200;
}

QueryContext at(int64_t now, int32_t offset = 0) {
  QueryContext c;
  c.now = now;
  c.offset_min = offset;
  return c;
}

bool matches(std::string_view query, const ItemFields& f, const QueryContext& c = {}) {
  return query_matches_item(parse_query(query), f, c);
}

TEST(DateDays, RelativeValuesResolveAgainstTheContextDay) {
  struct Case {
    int64_t now;
    DateValue value;
    DayRange days;
  } cases[] = {
      // 2024-06-02 was a Sunday, 2024-06-08 a Saturday.
      {noon(2024, 6, 2), NamedDate::ThisWeek, {day(2024, 6, 2), day(2024, 6, 8)}},
      {noon(2024, 6, 8), NamedDate::ThisWeek, {day(2024, 6, 2), day(2024, 6, 8)}},
      {noon(2024, 6, 8), NamedDate::LastWeek, {day(2024, 5, 26), day(2024, 6, 1)}},
      {noon(2024, 3, 31), AgoDate{DateUnit::Month, 1}, {day(2024, 2, 29), day(2024, 2, 29)}},
      {noon(2023, 3, 31), AgoDate{DateUnit::Month, 1}, {day(2023, 2, 28), day(2023, 2, 28)}},
      {noon(2024, 2, 29), AgoDate{DateUnit::Year, 1}, {day(2023, 2, 28), day(2023, 2, 28)}},
      {noon(2024, 1, 15), NamedDate::LastMonth, {day(2023, 12, 1), day(2023, 12, 31)}},
      {noon(2024, 12, 15), NamedDate::NextMonth, {day(2025, 1, 1), day(2025, 1, 31)}},
      {noon(2024, 5, 10), NamedDate::LastYear, {day(2023, 1, 1), day(2023, 12, 31)}},
      {noon(2024, 5, 10), AgoDate{DateUnit::Week, 2}, {day(2024, 4, 26), day(2024, 4, 26)}},
      {noon(1970, 1, 1) - 86400 * 40, NamedDate::ThisMonth, {day(1969, 11, 1), day(1969, 11, 30)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(date_spec_days(at(c.now), c.value), c.days) << c.now;
  }
  const DateRange after_yesterday{NamedDate::Yesterday, DateBound::Exclusive, {}, DateBound::Open};
  EXPECT_EQ(date_term_days(at(noon(2024, 6, 2)), after_yesterday),
            (DayRange{day(2024, 6, 2), INT64_MAX}));
}

TEST(DateDays, ExpiryConditions) {
  const int64_t now = noon(2024, 6, 2);
  const QueryContext c = at(now);
  const ExpiryMatch soon{ExpiryKind::Soon, {}};
  const ExpiryMatch past{ExpiryKind::Past, {}};
  EXPECT_TRUE(date_condition_holds(c, soon, true, now + 3600));
  EXPECT_TRUE(date_condition_holds(c, soon, true, day(2024, 6, 9) * 86400 + 86399));
  EXPECT_FALSE(date_condition_holds(c, soon, true, day(2024, 6, 10) * 86400));
  EXPECT_FALSE(date_condition_holds(c, soon, true, now - 3600));
  EXPECT_FALSE(date_condition_holds(c, soon, false, now + 3600));
  EXPECT_TRUE(date_condition_holds(c, past, true, now));
  EXPECT_FALSE(date_condition_holds(c, past, true, now + 1));
  EXPECT_TRUE(date_condition_holds(c, {ExpiryKind::NoExpiry, {}}, false, 0));
  EXPECT_FALSE(date_condition_holds(c, {ExpiryKind::AnyExpiry, {}}, false, 0));
}

ItemFields sample() {
  ItemFields f;
  f.subject = "big red";
  f.body = "dog days";
  f.from = {{"Ann Lee", "  ANN@Example.com "}};
  f.to = {{"", "red@x.test"}, {"", "dog@x.test"}};
  f.attachments = {"invoice-2024.pdf"};
  f.categories = {"Big Deal", "Blue"};
  f.folder = 5;
  f.size = 10240;
  f.date = 1000;
  f.read = false;
  return f;
}

TEST(ItemMatch, TermsAgainstOneItem) {
  const ItemFields f = sample();
  QueryContext c = at(noon(2024, 6, 2));
  c.own_addresses = {" ann@example.COM"};
  c.folders = {{5, "Old Stuff"}, {6, "Stuff"}};
  struct Case {
    std::string_view query;
    bool match;
  } cases[] = {
      {"", true},
      {"NOT ()", false},
      {"NOT NOT big", true},
      {"\"big red\"", true},
      {"red dog", true},        // two terms
      {"\"red dog\"", false},   // end of the subject, start of the body
      {"\"test dog\"", false},  // one to-address into the next
      {"to:\"x test\"", true},
      {"invo", true},
      {"\"invo\"", false},
      {"\"red do\"", false},
      {"\"big re*\"", true},
      {"from:me", true},
      {"to:me", false},
      {"subject:me", false},
      {"from:lee", true},
      {"category:deal", true},
      {"category:\"deal big\"", false},
      {"category:any", true},
      {"category:none", false},
      {"folder:old", true},
      {"folder:stuff", true},
      {"folder:new", false},
      {"size:small", true},
      {"size:tiny", false},
      {"size:10k..10k", true},
      {"isread:no importance:normal kind:email", true},
      {"hasattachments:yes", false},
      {"received:1970-01-01", true},
      {"sent:1970-01-01", true},
      {"expires:any", false},
      {"expires:maybe", false},
      {"isread:maybe OR big", true},
      {"isread:maybe big", false},
  };
  for (const auto& k : cases) EXPECT_EQ(matches(k.query, f, c), k.match) << k.query;
  c.own_addresses.clear();
  EXPECT_FALSE(matches("from:me", f, c));
}

TEST(ItemMatch, LocalDaysFollowTheOffset) {
  ItemFields f;
  f.date = day(2024, 6, 1) * 86400 + 23 * 3600 + 1800;
  EXPECT_TRUE(matches("received:2024-06-02", f, at(0, 120)));
  EXPECT_TRUE(matches("received:2024-06-01", f, at(0, 0)));
  f.sent = day(2024, 5, 1) * 86400;
  EXPECT_TRUE(matches("sent:2024-05-01", f, at(0)));
  EXPECT_TRUE(matches("received:2024-06-01", f, at(0)));
}

TEST(Highlight, RangesOfPositiveTermsMerged) {
  using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;
  EXPECT_EQ(highlight_terms(parse_query("a NOT b"), 0, "a b a"), (Ranges{{0, 1}, {4, 5}}));
  EXPECT_EQ(highlight_terms(parse_query("red \"red dog\""), 0, "a red dog"), (Ranges{{2, 9}}));
  EXPECT_EQ(highlight_terms(parse_query("body:red"), 0, "red"), Ranges{});
  EXPECT_EQ(highlight_terms(parse_query("body:red"), 4, "Rèd!"), (Ranges{{0, 4}}));
  EXPECT_EQ(highlight_terms(parse_query("red"), 6, "red"), Ranges{});
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "w ";
  EXPECT_EQ(highlight_terms(parse_query("w"), 4, many).size(), kMaxHighlights);
}

}  // namespace
}  // namespace qm::search
