#include "mime/mail_date.h"

#include <gtest/gtest.h>

namespace qm::mime {
namespace {

int64_t utc(int32_t y, uint8_t mo, uint8_t d, uint8_t h = 0, uint8_t mi = 0, uint8_t s = 0) {
  return datetime_from_civil(y, mo, d, h, mi, s, 0)->unix;
}

TEST(MailDate, Parsing) {
  struct Case {
    std::string text;
    int64_t unix;
    int32_t offset;
  };
  const Case cases[] = {
      {"Fri, 05 Jan 2024 10:00:00 +0100", utc(2024, 1, 5, 9), 60},
      {"5 Jan 24 10:00 EST", utc(2024, 1, 5, 15), -300},
      {"Jan 5 2024", utc(2024, 1, 5), 0},
      {"2024-01-05", utc(2024, 1, 5), 0},
      {"2024-01-05T10:00:00.5+05:30", utc(2024, 1, 5, 4, 30), 330},
      {"2024-01-05 10:00Z", utc(2024, 1, 5, 10), 0},
      {"Mon, 5 Jan 2024 10:00:00 -0500 (EST)", utc(2024, 1, 5, 15), -300},
      {"5 Jan 2024 10:00:00 +0100 PST", utc(2024, 1, 5, 9), 60},
      {"5 Jan 2024 PST 10:00:00 +0100", utc(2024, 1, 5, 9), 60},
      {"5 Jan 99", utc(1999, 1, 5), 0},
      {"5 Jan 49", utc(2049, 1, 5), 0},
      {"5 Jan 50", utc(1950, 1, 5), 0},
      {"5 Jan 124", utc(2024, 1, 5), 0},
      {"2024 Jan 5", utc(2024, 1, 5), 0},
      {"5-Jan-2024 10:00", utc(2024, 1, 5, 10), 0},
      {"Jan/5/2024", utc(2024, 1, 5), 0},
      {"29 Feb 2024", utc(2024, 2, 29), 0},
      {"31 Dec 2023 23:59:60", utc(2024, 1, 1), 0},
      {"Thursday, 5 January 2024 10:00 GMT+2", utc(2024, 1, 5, 8), 120},
      {"5 Jan 2024 10:00 UT", utc(2024, 1, 5, 10), 0},
      {"5 Jan 2024 10:00:00 +01:30", utc(2024, 1, 5, 8, 30), 90},
      {"Sun, 5 Jan 2024 10:00 (comment (nested)) +0000", utc(2024, 1, 5, 10), 0},
      {"5 January. 2024.", utc(2024, 1, 5), 0},
  };
  for (const Case& c : cases) {
    const auto r = parse_mail_date(c.text);
    ASSERT_TRUE(r) << c.text;
    EXPECT_EQ(r->unix, c.unix) << c.text;
    EXPECT_EQ(r->offset_min, c.offset) << c.text;
  }
}

TEST(MailDate, TwelveHourTimes) {
  const std::pair<std::string_view, int64_t> cases[] = {
      {"Jan 5 2024 2:30 PM", utc(2024, 1, 5, 14, 30)},
      {"Jan 5 2024 2:30 pm", utc(2024, 1, 5, 14, 30)},
      {"Jan 5 2024 2:30PM", utc(2024, 1, 5, 14, 30)},
      {"Jan 5 2024 2:30 p.m.", utc(2024, 1, 5, 14, 30)},
      {"Jan 5 2024 12:10 AM", utc(2024, 1, 5, 0, 10)},
      {"Jan 5 2024 12:10 PM", utc(2024, 1, 5, 12, 10)},
      {"Jan 5 2024 9:00 AM -0500", utc(2024, 1, 5, 14)},
      {"Jan 5 2024 14:00 PM", utc(2024, 1, 5, 14)},
  };
  for (auto [text, unix] : cases) {
    const auto r = parse_mail_date(text);
    ASSERT_TRUE(r) << text;
    EXPECT_EQ(r->unix, unix) << text;
  }
}

TEST(MailDate, Refusals) {
  for (std::string_view bad :
       {"29 Feb 2023", "31 Apr 2024", "5 Jan 2024 24:00", "2024-01-05T", "01/05/2024", "", "Jan",
        "5 Jan 1234567890", "garbage text", "5 Jan 2024 10:00:00:00"}) {
    const auto r = parse_mail_date(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(format_mime_error(r.error()), "invalid date: " + std::string(bad));
  }
  const std::string long_text = "5 Jan 2024 " + std::string(502, ' ');
  ASSERT_EQ(long_text.size(), 513u);
  const auto r = parse_mail_date(long_text);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().detail.size(), 64u);
}

TEST(MailDate, Formatting) {
  EXPECT_EQ(format_mail_date({0, 0}), "Thu, 01 Jan 1970 00:00:00 +0000");
  EXPECT_EQ(format_iso_datetime({0, 0}), "1970-01-01T00:00:00Z");
  EXPECT_EQ(format_mail_date({0, -300}), "Wed, 31 Dec 1969 19:00:00 -0500");
  EXPECT_EQ(format_iso_datetime({0, -300}), "1969-12-31T19:00:00-05:00");
  EXPECT_EQ(format_mail_date({0, 99999}), "Mon, 05 Jan 1970 03:59:00 +9959");
  const auto far_past = datetime_from_civil(-5, 3, 1, 0, 0, 0, 0);
  EXPECT_EQ(format_iso_datetime(*far_past), "-005-03-01T00:00:00Z");
  EXPECT_EQ(datetime_to_civil(INT64_MAX, 100).year, datetime_to_civil(INT64_MAX, 0).year);
}

TEST(MailDate, RoundTrips) {
  const DateTime samples[] = {{0, 0},           {1700000000, 60},   {-86400 * 365, -300},
                              {951782400, 330}, {4102444799, -719}, {1709164800, 0}};
  for (const DateTime& d : samples) {
    EXPECT_EQ(parse_mail_date(format_mail_date(d)), d) << format_mail_date(d);
    EXPECT_EQ(parse_mail_date(format_iso_datetime(d)), d) << format_iso_datetime(d);
    const CivilDateTime c = datetime_to_civil(d.unix, d.offset_min);
    EXPECT_EQ(datetime_from_civil(c.year, c.month, c.day, c.hour, c.minute, c.second, d.offset_min),
              d);
  }
  EXPECT_EQ(datetime_to_civil(utc(2024, 1, 1), 0).weekday, 0);  // a Monday
  EXPECT_FALSE(datetime_from_civil(2024, 1, 1, 0, 0, 0, 6000));
  EXPECT_GE(now_datetime().unix, 1700000000);
  EXPECT_EQ(now_datetime(base::FixedClock(DateTime{-5, 60})), (DateTime{0, 0}));
}

}  // namespace
}  // namespace qm::mime
