#include <gtest/gtest.h>

#include "formats/ics/rrule.h"

namespace qm::formats {
namespace {

TEST(Rrule, ParsesLeniently) {
  const auto a = parse_rrule("RRULE:FREQ=WEEKLY;BYDAY=MO,WE");
  const auto b = parse_rrule(" freq=weekly ; byday = mo , we ");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(a->by_day, (std::vector<WeekdayNum>{{0, 0}, {0, 2}}));

  const auto monthly = parse_rrule("FREQ=MONTHLY;BYDAY=1MO,-1FR,1MO,0MO,+2tu");
  ASSERT_TRUE(monthly);
  EXPECT_EQ(monthly->by_day, (std::vector<WeekdayNum>{{1, 0}, {-1, 4}, {0, 0}, {2, 1}}));
  const auto months = parse_rrule("FREQ=YEARLY;BYMONTH=1,,3 , 1;BYDAY=");
  ASSERT_TRUE(months);
  EXPECT_EQ(months->by_month, (std::vector<uint8_t>{1, 3}));
  EXPECT_TRUE(months->by_day.empty());

  EXPECT_EQ(parse_rrule("FREQ=DAILY;INTERVAL=0")->interval, 1u);
  EXPECT_EQ(parse_rrule("FREQ=DAILY;INTERVAL=50000")->interval, 10000u);
  EXPECT_EQ(parse_rrule("FREQ=DAILY;COUNT=0")->count, 0u);
  EXPECT_EQ(parse_rrule("FREQ=DAILY;BYMONTHDAY=-31")->by_month_day, std::vector<int32_t>{-31});
  EXPECT_EQ(parse_rrule("FREQ=DAILY;FREQ=YEARLY")->freq, Frequency::Yearly);
}

TEST(Rrule, Refusals) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"rrule:FREQ=DAILY", "missing FREQ"},
      {"COUNT=3", "missing FREQ"},
      {"COUNT=x", "bad COUNT"},
      {"FREQ=hourly", "FREQ=hourly is not supported"},
      {"FREQ=Fortnightly", "unknown FREQ `Fortnightly`"},
      {"FREQ=abcdefghijklmnopqrstuvwxyz", "unknown FREQ `abcdefghijklmnop`"},
      {"FREQ=DAILY;INTERVAL=-1", "bad INTERVAL"},
      {"FREQ=DAILY;UNTIL=2025", "bad UNTIL"},
      {"FREQ=DAILY;WKST=XX", "bad WKST"},
      {"FREQ=MONTHLY;BYDAY=54MO", "bad list value `54MO`"},
      {"FREQ=MONTHLY;BYDAY=XX", "bad list value `XX`"},
      {"FREQ=YEARLY;BYMONTH=13", "bad list value `13`"},
      {"FREQ=YEARLY;BYMONTH=0", "bad list value `0`"},
      {"FREQ=MONTHLY;BYMONTHDAY=0", "bad list value `0`"},
      {"FREQ=MONTHLY;BYMONTHDAY=32", "bad list value `32`"},
      {"FREQ=YEARLY;BYSETPOS=" + std::string(40, '9'),
       "bad list value `" + std::string(32, '9') + "`"},
  };
  for (const Case& c : cases) {
    const auto rule = parse_rrule(c.text);
    ASSERT_FALSE(rule) << c.text;
    EXPECT_EQ(rule.error(), c.message) << c.text;
  }
}

TEST(Rrule, PieceAndItemCaps) {
  std::string text;
  for (int i = 0; i < 64; ++i) text += "X-P" + std::to_string(i) + "=1;";
  EXPECT_EQ(parse_rrule(text + "FREQ=DAILY").error(), "missing FREQ");
  std::string list = "FREQ=YEARLY;BYYEARDAY=";
  for (int i = 1; i <= 400; ++i) list += std::to_string(i <= 366 ? i : 1) + ",";
  EXPECT_EQ(parse_rrule(list + "bad")->by_year_day.size(), 366u);
}

TEST(Rrule, FormatsInFixedOrder) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"FREQ=MONTHLY;BYDAY=-1FR;INTERVAL=1;WKST=MO", "FREQ=MONTHLY;BYDAY=-1FR"},
      {"FREQ=DAILY;COUNT=3;UNTIL=20250101", "FREQ=DAILY;COUNT=3;UNTIL=20250101"},
      {"UNTIL=20250101T120000;FREQ=DAILY", "FREQ=DAILY;UNTIL=20250101T120000"},
      {"FREQ=DAILY;UNTIL=20250101T120000Z", "FREQ=DAILY;UNTIL=20250101T120000Z"},
      {"WKST=SU;BYSETPOS=-1;BYWEEKNO=1;BYYEARDAY=-1;BYMONTH=2;BYMONTHDAY=3;INTERVAL=2;FREQ=YEARLY",
       "FREQ=YEARLY;INTERVAL=2;BYMONTHDAY=3;BYMONTH=2;BYYEARDAY=-1;BYWEEKNO=1;BYSETPOS=-1;WKST=SU"},
  };
  for (const Case& c : cases) {
    const auto rule = parse_rrule(c.in);
    ASSERT_TRUE(rule) << c.in;
    EXPECT_EQ(format_rrule(*rule), c.out);
    EXPECT_EQ(parse_rrule(format_rrule(*rule)), rule);
  }
}

}  // namespace
}  // namespace qm::formats
