#include <gtest/gtest.h>

#include "formats/ics/values.h"

namespace qm::formats {
namespace {

constexpr int64_t k20240115 = 1705276800;

TEST(IcsValues, Dates) {
  EXPECT_EQ(parse_ics_date("20240229"), 1709164800);
  EXPECT_EQ(parse_ics_date("2024-01-15"), k20240115);
  EXPECT_EQ(parse_ics_date("  20240115 "), k20240115);
  EXPECT_TRUE(parse_ics_date("00010101"));
  EXPECT_TRUE(parse_ics_date("99991231"));
  for (const char* refused :
       {"20230229", "20241301", "20240100", "00000101", "2024011", "2024o115"}) {
    EXPECT_FALSE(parse_ics_date(refused)) << refused;
  }
}

TEST(IcsValues, DateTimes) {
  struct Case {
    std::string text;
    std::optional<std::pair<int64_t, bool>> out;
  };
  const Case cases[] = {
      {"20240115T1030", std::pair{k20240115 + 37800, false}},
      {"20240115T10:30:00", std::pair{k20240115 + 37800, false}},
      {"20240115T103000.250Z", std::pair{k20240115 + 37800, true}},
      {"20240115t103000z", std::pair{k20240115 + 37800, true}},
      {"20240115T235960", std::pair{k20240115 + 86399, false}},
      {"20240115T2400", std::nullopt},
      {"20240115T", std::nullopt},
      {"20240115", std::nullopt},
      {"20240115T10300", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_ics_datetime(c.text), c.out) << c.text;
}

TEST(IcsValues, TimesWithParameters) {
  using Kind = IcsTime::Kind;
  EXPECT_FALSE(parse_ics_time("20240115T103000", "date", std::nullopt));
  EXPECT_EQ(parse_ics_time("20240115", std::nullopt, "X"), (IcsTime{Kind::Date, k20240115, {}}));
  EXPECT_EQ(parse_ics_time("20240115T103000Z", std::nullopt, "Europe/Paris"),
            (IcsTime{Kind::Utc, k20240115 + 37800, {}}));
  EXPECT_EQ(parse_ics_time("20240115T103000", std::nullopt, " \"Europe/Paris\" "),
            (IcsTime{Kind::Local, k20240115 + 37800, "Europe/Paris"}));
  EXPECT_EQ(parse_ics_time("20240115T103000", std::nullopt, "\"\""),
            (IcsTime{Kind::Local, k20240115 + 37800, {}}));
}

TEST(IcsValues, UtcOffsets) {
  struct Case {
    const char* text;
    std::optional<int32_t> minutes;
  };
  const Case cases[] = {{"+0530", 330},  {"-08", -480},    {"0100", 60},
                        {"+05:30", 330}, {"+053015", 330}, {"+2400", {}},
                        {"+0560", {}},   {"+053", {}},     {"-", {}}};
  for (const Case& c : cases) EXPECT_EQ(parse_utc_offset(c.text), c.minutes) << c.text;
}

TEST(IcsValues, Durations) {
  struct Case {
    const char* text;
    std::optional<int64_t> seconds;
  };
  const Case cases[] = {
      {"PT1H30M", 5400},
      {"-P1D", -86400},
      {"P2W", 1209600},
      {"P1DT12H", 129600},
      {"p1w2d", 777600},
      {"PT1D", 86400},
      {"P1DT", 86400},
      {"P", {}},
      {"PT", {}},
      {"P1H", {}},
      {"PT1H30", {}},
      {"P1T2H", {}},
      {"P1.5D", {}},
      {"PT1H 30M", {}},
      {"P12345678901234D", {}},
      {"+", {}},
      {"P9999999999999W9999999999999W", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_ics_duration(c.text), c.seconds) << c.text;
}

TEST(IcsValues, Formatting) {
  EXPECT_EQ(format_ics_datetime(0), "19700101T000000");
  EXPECT_EQ(format_ics_datetime(-1), "19691231T235959");
  struct Case {
    int64_t seconds;
    const char* text;
  };
  const Case cases[] = {{0, "PT0S"},        {-900, "-PT15M"}, {-3600, "-PT1H"},
                        {3661, "PT1H1M1S"}, {86400, "P1D"},   {90000, "P1DT1H"},
                        {-604800, "-P1W"},  {691200, "P8D"},  {45, "PT45S"}};
  for (const Case& c : cases) {
    EXPECT_EQ(format_ics_duration(c.seconds), c.text);
    EXPECT_EQ(parse_ics_duration(c.text), c.seconds);
  }
}

}  // namespace
}  // namespace qm::formats
