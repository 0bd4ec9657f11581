#include "render/print/calendar_print.h"

#include <gtest/gtest.h>

#include "render/testing/shared_catalog.h"

#include "base/date_time.h"
#include "render/testing/pdf_tools.h"
#include "render/write_pdf.h"

namespace qm::render {
namespace {

const FontCatalog& fonts() {
  return testing::shared_catalog();
}

int64_t day(int64_t y, uint8_t m, uint8_t d) {
  return *base::days_from_civil(y, m, d);
}

const ContentRect kLetter{48, 48, 720, 960};

std::vector<std::string> texts(const std::vector<PrintItem>& items) {
  std::vector<std::string> out;
  for (const PrintItem& i : items) {
    if (const auto* t = std::get_if<TextItem>(&i)) out.push_back(t->text);
  }
  return out;
}

bool has(const std::vector<std::string>& all, const std::string& text) {
  return std::find(all.begin(), all.end(), text) != all.end();
}

size_t count_strokes(const std::vector<PrintItem>& items) {
  return std::count_if(items.begin(), items.end(), [](const PrintItem& i) {
    return std::holds_alternative<StrokeRectItem>(i);
  });
}

CalendarPrintRequest request(uint8_t style, int64_t start, int64_t end,
                             std::vector<CalendarPrintEntry> entries = {}) {
  CalendarPrintRequest r;
  r.style = style;
  r.start_day = start;
  r.end_day = end;
  r.entries = std::move(entries);
  return r;
}

TEST(CalendarPrintTest, MonthGridsHaveFourToSixRows) {
  struct Case {
    int64_t first;
    uint8_t first_weekday;
    size_t rows;
    const char* first_column;
  };
  for (const Case& c :
       {Case{day(2026, 2, 1), 0, 4, "Sunday"}, Case{day(2026, 8, 1), 0, 6, "Sunday"},
        Case{day(2026, 2, 1), 1, 5, "Monday"}}) {
    CalendarPrintRequest r = request(kMonthlyStyle, c.first, c.first);
    r.first_weekday = c.first_weekday;
    const auto pages = print_calendar(r, kLetter, fonts());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(count_strokes(pages[0]), 7 * c.rows);
    EXPECT_EQ(texts(pages[0])[1], c.first_column);
  }
  const auto pages =
      print_calendar(request(kMonthlyStyle, day(2026, 12, 20), day(2027, 1, 3)), kLetter, fonts());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(texts(pages[0])[0], "December 2026");
  EXPECT_EQ(texts(pages[1])[0], "January 2027");
}

TEST(CalendarPrintTest, MonthCellsShowWhatFitsAndCountTheRest) {
  const int64_t d = day(2026, 3, 11);
  std::vector<CalendarPrintEntry> entries;
  for (int i = 0; i < 30; ++i) {
    entries.push_back({"Meeting " + std::to_string(i), "", d, d, 600, 660, false});
  }
  const auto all =
      texts(print_calendar(request(kMonthlyStyle, d, d, entries), kLetter, fonts())[0]);
  size_t shown = 0;
  for (const std::string& t : all) shown += t.starts_with("10:00 AM Meeting") ? 1 : 0;
  EXPECT_GT(shown, 0u);
  EXPECT_LT(shown, 30u);
  EXPECT_TRUE(has(all, "+" + std::to_string(30 - shown) + " more"));
  // Days outside the requested days show only their label.
  const auto outside =
      texts(print_calendar(request(kMonthlyStyle, d + 1, d + 1, entries), kLetter, fonts())[0]);
  EXPECT_FALSE(has(outside, "+" + std::to_string(30 - shown) + " more"));
}

TEST(CalendarPrintTest, OvernightOccurrencesShowOnBothDays) {
  const int64_t d = day(2026, 5, 13);
  const CalendarPrintEntry late{"Late", "", d, d + 1, 22 * 60, 120, false};
  const auto month =
      texts(print_calendar(request(kMonthlyStyle, d, d + 1, {late}), kLetter, fonts())[0]);
  EXPECT_TRUE(has(month, "10:00 PM Late"));
  EXPECT_TRUE(has(month, "12:00 AM Late"));
  const auto week = texts(print_calendar(request(kWeeklyStyle, d, d, {late}), kLetter, fonts())[0]);
  EXPECT_TRUE(has(week,
                  "10:00 PM\xe2\x80\x93"
                  "12:00 AM  Late"));
  EXPECT_TRUE(has(week,
                  "12:00 AM\xe2\x80\x93"
                  "2:00 AM  Late"));
}

TEST(CalendarPrintTest, WholeDaysAndMidnightEnds) {
  const int64_t d = day(2026, 5, 13);
  const CalendarPrintEntry all_day{"Holiday", "  ", d, d + 1, 0, 0, true};
  const CalendarPrintEntry full{"Full", "Room 1", d, d + 1, 0, 0, false};
  const CalendarPrintEntry long_one{"Trip", "", d - 1, d + 1, 600, 540, false};
  const auto week =
      print_calendar(request(kWeeklyStyle, d, d, {all_day, full, long_one}), kLetter, fonts())[0];
  const auto all = texts(week);
  EXPECT_EQ(std::count(all.begin(), all.end(), "All day  Holiday"), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), "All day  Full (Room 1)"), 1);
  EXPECT_TRUE(has(all,
                  "12:00 AM\xe2\x80\x93"
                  "12:00 AM  Trip"));

  // The daily page: whole-day entries in the band, the long one as a block over the whole
  // grid, which then runs from midnight to midnight.
  const auto daily = texts(
      print_calendar(request(kDailyStyle, d, d, {all_day, full, long_one}), kLetter, fonts())[0]);
  EXPECT_TRUE(has(daily, "Holiday"));
  EXPECT_TRUE(has(daily, "12 AM"));
  EXPECT_TRUE(has(daily, "11 PM"));
}

TEST(CalendarPrintTest, DailyGridWidensAndPlacesColumns) {
  const int64_t d = day(2026, 1, 5);
  const auto labels = [&](std::vector<CalendarPrintEntry> entries) {
    std::vector<std::string> hours;
    for (const std::string& t :
         texts(print_calendar(request(kDailyStyle, d, d, entries), kLetter, fonts())[0])) {
      if (t.ends_with(" AM") || t.ends_with(" PM")) hours.push_back(t);
    }
    return hours;
  };
  const auto plain = labels({});
  ASSERT_EQ(plain.size(), 12u);
  EXPECT_EQ(plain.front(), "7 AM");
  EXPECT_EQ(plain.back(), "6 PM");
  EXPECT_EQ(labels({{"Early", "", d, d, 375, 405, false}}).front(), "6 AM");
  EXPECT_EQ(labels({{"Late", "", d, d, 1200, 1410, false}}).back(), "11 PM");

  // Nine overlapping entries: the ninth shares the eighth column.
  std::vector<CalendarPrintEntry> overlapping(9, {"x", "", d, d, 600, 660, false});
  const auto page = print_calendar(request(kDailyStyle, d, d, overlapping), kLetter, fonts())[0];
  std::vector<float> xs;
  for (const PrintItem& i : page) {
    if (const auto* f = std::get_if<FillRectItem>(&i);
        f && f->color == print_color(242, 242, 242)) {
      xs.push_back(f->x);
    }
  }
  ASSERT_EQ(xs.size(), 9u);
  EXPECT_EQ(xs[7], xs[8]);
  EXPECT_LT(xs[6], xs[7]);
}

TEST(CalendarPrintTest, RangesAreBounded) {
  const int64_t d = day(2026, 12, 27);
  EXPECT_EQ(print_calendar(request(kDailyStyle, d, d - 5), kLetter, fonts()).size(), 1u);
  EXPECT_EQ(print_calendar(request(kDailyStyle, d, d + 2999), kLetter, fonts()).size(), 2000u);
  EXPECT_EQ(print_calendar(request(99, d, d + 1), kLetter, fonts()).size(), 2u);  // daily
  const auto week = print_calendar(request(kWeeklyStyle, d, d), kLetter, fonts());
  EXPECT_EQ(texts(week[0])[0], "December 27 \xe2\x80\x93 January 2, 2027");
  EXPECT_EQ(texts(week[0])[1], "Sunday, December 27, 2026");
}

TEST(CalendarPrintTest, TitlesOfEntries) {
  EXPECT_EQ(calendar_entry_title({"   ", "", 0, 0, 0, 0, false}), "(No subject)");
  EXPECT_EQ(calendar_entry_title({"Plan\tit ", " ", 0, 0, 0, 0, false}), "Plan it ");
  EXPECT_EQ(calendar_entry_title({"Lunch", "Caf\xc3\xa9\n", 0, 0, 0, 0, false}),
            "Lunch (Caf\xc3\xa9 )");
}

TEST(CalendarPrintTest, PagesPrintAsPdf) {
  if (!testing::have_tool("qpdf") || !testing::have_tool("pdftotext")) GTEST_SKIP();
  const int64_t d = day(2026, 3, 2);
  CalendarPrintRequest r =
      request(kMonthlyStyle, d, d + 30, {{"Standup", "Room 4", d + 2, d + 2, 570, 585, false}});
  r.subtitle = "Team calendar";
  std::vector<PrintPage> pages;
  for (auto& items : print_calendar(r, kLetter, fonts()))
    pages.push_back({std::move(items), 816, 1056});
  const auto pdf = write_pdf(pages, fonts(), {"March", ""});
  ASSERT_TRUE(pdf.has_value());
  testing::ScratchDir dir;
  const auto report = testing::inspect_pdf(dir, *pdf);
  EXPECT_EQ(report.check.status, 0) << report.check.output;
  EXPECT_NE(report.text.find("March 2026\nTeam calendar"), std::string::npos) << report.text;
  EXPECT_NE(report.text.find("9:30 AM Standup"), std::string::npos) << report.text;
}

}  // namespace
}  // namespace qm::render
