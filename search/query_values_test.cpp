#include "search/query_values.h"

#include <gtest/gtest.h>

#include "base/date_time.h"

namespace qm::search {
namespace {

int64_t day(int64_t y, uint8_t m, uint8_t d) {
  return *base::days_from_civil(y, m, d);
}

DateRange on(DateValue v) {
  return {v, DateBound::Inclusive, v, DateBound::Inclusive};
}

TEST(QueryValues, DatesAndRanges) {
  const DateValue may1 = AbsoluteDate{day(2024, 5, 1)};
  struct Case {
    std::string_view text;
    std::optional<DateRange> range;
  } cases[] = {
      {"2024-05-01", on(may1)},
      {"2024/5/1", on(may1)},
      {"2024.05.01", on(may1)},
      {"5/1/2024", on(may1)},
      {"5/1/24", on(may1)},
      {"31/12/2024", std::nullopt},
      {"2023-02-29", std::nullopt},
      {"2024-02-29", on(AbsoluteDate{day(2024, 2, 29)})},
      {"today", on(NamedDate::Today)},
      {"This  Week", on(NamedDate::ThisWeek)},
      {"3 days ago", on(AgoDate{DateUnit::Day, 3})},
      {"1 day ago", on(AgoDate{DateUnit::Day, 1})},
      {"1000000 days ago", on(AgoDate{DateUnit::Day, 100000})},
      {"1234567890 days ago", std::nullopt},
      {"3 fortnights ago", std::nullopt},
      {">yesterday", DateRange{NamedDate::Yesterday, DateBound::Exclusive, {}, DateBound::Open}},
      {"<today", DateRange{{}, DateBound::Open, NamedDate::Today, DateBound::Exclusive}},
      {">= 2024-05-01", DateRange{may1, DateBound::Inclusive, {}, DateBound::Open}},
      {"..2024-01-31",
       DateRange{{}, DateBound::Open, AbsoluteDate{day(2024, 1, 31)}, DateBound::Inclusive}},
      {"2024-05-01..3 days ago",
       DateRange{may1, DateBound::Inclusive, AgoDate{DateUnit::Day, 3}, DateBound::Inclusive}},
      {"..", std::nullopt},
      {"10000-01-01", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_date_range(c.text), c.range) << c.text;
}

TEST(QueryValues, Sizes) {
  struct Case {
    std::string_view text;
    std::optional<SizeMatch> match;
  } cases[] = {
      {"5MB", SizeBetween{5242880, {}}},
      {"=5mb", SizeBetween{5242880, {}}},
      {"5 mb", SizeBetween{5242880, {}}},
      {">5k", SizeBetween{5121, {}}},
      {"<1kb", SizeBetween{{}, 1023}},
      {"<0", SizeBetween{1, 0}},
      {"1k..2k", SizeBetween{1024, 2048}},
      {"1..2..3", std::nullopt},
      {"very large", SizeCategory::VeryLarge},
      {"5 TB", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1.5k", SizeBetween{1536, {}}},
      {".5k", SizeBetween{512, {}}},
      {"1.2345k", SizeBetween{1263, {}}},
      {"2.", SizeBetween{2, {}}},
      {".", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"18446744073709551615gb", SizeBetween{UINT64_MAX, {}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_size_match(c.text), c.match) << c.text;
}

TEST(QueryValues, WordsFlagsKindsAndExpiry) {
  EXPECT_EQ(parse_flag_word("ON"), true);
  EXPECT_EQ(parse_flag_word("0"), false);
  EXPECT_EQ(parse_flag_word("y"), std::nullopt);
  EXPECT_EQ(parse_kind_word("Meetings"), ItemKind::Appointment);
  EXPECT_EQ(parse_kind_word("todo"), ItemKind::Task);
  EXPECT_EQ(parse_kind_word("events"), std::nullopt);
  EXPECT_EQ(parse_importance_word("urgent"), std::nullopt);
  EXPECT_EQ(parse_expiry("Soon")->kind, ExpiryKind::Soon);
  EXPECT_EQ(parse_expiry("expired")->kind, ExpiryKind::Past);
  EXPECT_EQ(parse_expiry(" never ")->kind, ExpiryKind::NoExpiry);
  EXPECT_EQ(parse_expiry("expiring soon"), std::nullopt);
  const auto range = parse_expiry("<=2024-12-31");
  ASSERT_TRUE(range);
  EXPECT_EQ(range->kind, ExpiryKind::Range);
  EXPECT_EQ(range->range.end_bound, DateBound::Inclusive);
}

TEST(QueryValues, DateWordsJoinAcrossSpaces) {
  struct Case {
    std::u32string rest;
    std::string value, joined;
    size_t pos_after;
  } cases[] = {
      {U" days ago x", "3", "3 days ago", 9},
      {U" weeks ago", ">=2", ">=2 weeks ago", 10},
      {U" week..today", "last", "last week..today", 12},
      {U" fortnights ago", "3", "3", 0},
      {U"  DAYS", "3", "3 DAYS", 6},
      {U" days\"ago\"", "3", "3 days", 5},
  };
  for (const auto& c : cases) {
    size_t pos = 0;
    EXPECT_EQ(join_date_words(c.rest, pos, c.value), c.joined) << c.value;
    EXPECT_EQ(pos, c.pos_after) << c.value;
  }
}

}  // namespace
}  // namespace qm::search
