#include "model/date_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>

#include "base/testing/python.h"

namespace qm::model {
namespace {

using base::DateTime;
using Kind = DayRelation::Kind;

// 2025-01-02T15:04:05Z, a Thursday.
constexpr int64_t kThu = 1735830245;
constexpr int64_t kDay = 86400;

TEST(DateTexts, FormsOfOneInstant) {
  const DateTime t{kThu, 0};
  EXPECT_EQ(format_date_short(t, 0), "1/2/2025");
  EXPECT_EQ(format_time(t, 0), "3:04 PM");
  EXPECT_EQ(format_datetime_short(t, 0), "1/2/2025 3:04 PM");
  EXPECT_EQ(format_weekday_datetime(t, 0), "Thu 1/2/2025 3:04 PM");
  EXPECT_EQ(format_date_long(t, 0), "Thursday, January 2, 2025");
  EXPECT_EQ(format_datetime_long(t, 0), "Thursday, January 2, 2025 3:04 PM");
  // The display offset counts; the instant's own offset does not.
  EXPECT_EQ(format_datetime_long(DateTime{kThu, 600}, -180), "Thursday, January 2, 2025 12:04 PM");
}

TEST(DateTexts, EpochNegativeAndSaturatingInstants) {
  EXPECT_EQ(format_datetime_long(DateTime{0, 0}, 0), "Thursday, January 1, 1970 12:00 AM");
  EXPECT_EQ(format_datetime_long(DateTime{0, 0}, -60), "Wednesday, December 31, 1969 11:00 PM");
  EXPECT_EQ(format_date_short(DateTime{-1, 0}, 0), "12/31/1969");
  const int64_t max = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(format_datetime_long(DateTime{max, 0}, 600), format_datetime_long(DateTime{max, 0}, 0));
  const int64_t min = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(format_date_short(DateTime{min, 0}, -600), format_date_short(DateTime{min, 0}, 0));
  EXPECT_EQ(format_date_short(DateTime{-62198755200, 0}, 0), "1/1/-1");  // year -1
}

TEST(DateTexts, TwelveHourClock) {
  const struct {
    int64_t second_of_day;
    const char* text;
  } cases[] = {
      {5 * 60, "12:05 AM"},    {3600, "1:00 AM"},      {11 * 3600 + 59 * 60, "11:59 AM"},
      {12 * 3600, "12:00 PM"}, {13 * 3600, "1:00 PM"}, {23 * 3600 + 59 * 60 + 59, "11:59 PM"}};
  for (const auto& c : cases) EXPECT_EQ(format_time(DateTime{c.second_of_day, 0}, 0), c.text);
}

TEST(DateTexts, NameTables) {
  EXPECT_EQ(weekday_name(0), "Sunday");
  EXPECT_EQ(short_weekday_name(6), "Sat");
  EXPECT_EQ(month_name(12), "December");
  EXPECT_EQ(month_name(0), "");
  EXPECT_EQ(month_name(13), "");
}

// Days around Wednesday 2025-01-29 (its week began on Sunday the 26th).
TEST(RelativeDay, ClassifiesByLocalDayAndWeek) {
  const int64_t wed = 1738108800 + 10 * 3600;  // 2025-01-29T10:00Z
  const DateTime now{wed, 0};
  const struct {
    int64_t item;
    DayRelation relation;
    const char* label;
    const char* list_date;
  } cases[] = {
      {wed + kDay, {Kind::Future, 0}, "Future", "1/30/2025"},
      {wed + 3600, {Kind::Today, 0}, "Today", "11:00 AM"},  // later today: the time
      {wed - kDay, {Kind::Yesterday, 0}, "Yesterday", "Tue 10:00 AM"},
      {wed - 3 * kDay, {Kind::ThisWeek, 0}, "Sunday", "Sun 10:00 AM"},
      {wed - 4 * kDay, {Kind::LastWeek, 0}, "Last Week", "Sat 1/25"},
      {wed - 10 * kDay, {Kind::LastWeek, 0}, "Last Week", "Sun 1/19"},
      {wed - 11 * kDay, {Kind::TwoWeeksAgo, 0}, "Two Weeks Ago", "1/18/2025"},
      {wed - 18 * kDay, {Kind::ThreeWeeksAgo, 0}, "Three Weeks Ago", "1/11/2025"},
      {wed - 25 * kDay, {Kind::LastMonth, 0}, "Last Month", "1/4/2025"},
      {wed - 40 * kDay, {Kind::LastMonth, 0}, "Last Month", "12/20/2024"},
      {wed - 60 * kDay, {Kind::Older, 0}, "Older", "11/30/2024"},
  };
  for (const auto& c : cases) {
    const DayRelation r = relative_day(DateTime{c.item, 0}, now, 0);
    EXPECT_EQ(r, c.relation) << c.label;
    EXPECT_EQ(date_group_label(r), c.label);
    EXPECT_EQ(format_list_date(DateTime{c.item, 0}, now, 0), c.list_date) << c.label;
  }
}

TEST(RelativeDay, SundayYesterdayAndLateMonthEdges) {
  const int64_t sun = 1738454400 + 12 * 3600;  // Sunday 2025-02-02 noon
  EXPECT_EQ(relative_day(DateTime{sun - kDay, 0}, DateTime{sun, 0}, 0).kind, Kind::Yesterday);
  EXPECT_EQ(relative_day(DateTime{sun - 2 * kDay, 0}, DateTime{sun, 0}, 0).kind, Kind::LastWeek);
  // Friday 2025-01-31: the 2nd lies more than three weeks before Sunday the 26th.
  const int64_t last = 1738324800;
  EXPECT_EQ(relative_day(DateTime{last - 29 * kDay, 0}, DateTime{last, 0}, 0).kind,
            Kind::LastMonth);
  EXPECT_EQ(relative_day(DateTime{last - 70 * kDay, 0}, DateTime{last, 0}, 0).kind, Kind::Older);
  // The display offset decides the day: 23:30 UTC is tomorrow at +60.
  EXPECT_EQ(relative_day(DateTime{1738107000 + 23 * 3600 + 1800 - 86400, 0},
                         DateTime{1738108800 - 86400 + 3600, 0}, 60)
                .kind,
            Kind::Future);
}

// Cross-check of the calendar arithmetic and every text against Python's datetime.
TEST(DateTexts, AgreeWithPythonOverYearsOneToNineThousand) {
  if (!base::testing::python_ready()) GTEST_SKIP() << "/usr/bin/python3 missing";
  const int64_t first = -62135596800;                       // 0001-01-01T00:00Z
  const int64_t last = 253402300799;                        // 9999-12-31T23:59:59Z
  std::vector<std::tuple<int64_t, int32_t, int64_t>> rows;  // item, offset, now
  uint64_t state = 88172645463325252u;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  const int64_t span = last - first - 2 * 86400;
  for (int i = 0; i < 3000; ++i) {
    const int64_t item = first + 86400 + static_cast<int64_t>(next() % span);
    const int32_t offset = static_cast<int32_t>(next() % 1681) - 840;
    int64_t now = item + static_cast<int64_t>(next() % (120 * 86400)) - 86400;
    if (i % 3 == 0) now = item + static_cast<int64_t>(next() % (40 * 86400));
    now = std::clamp(now, first + 86400, last - 86400);
    rows.emplace_back(item, offset, now);
  }
  for (int64_t u : {int64_t{-1}, int64_t{0}, int64_t{-86401}, first + 86400, last - 86400})
    rows.emplace_back(u, 0, u);
  std::ostringstream script;
  script << R"(import datetime as dt
E = dt.datetime(1970, 1, 1)
W = ['Sunday','Monday','Tuesday','Wednesday','Thursday','Friday','Saturday']
M = ['January','February','March','April','May','June','July','August','September','October','November','December']
def local(u, off): return E + dt.timedelta(seconds=u + off * 60)
def wd(d): return d.isoweekday() % 7
def short(d): return f"{d.month}/{d.day}/{d.year}"
def tm(d):
    h = d.hour % 12 or 12
    return f"{h}:{d.minute:02} {'AM' if d.hour < 12 else 'PM'}"
def rel(d, nd):
    i, n = d.toordinal(), nd.toordinal()
    if i > n: return 'Future'
    if i == n: return 'Today'
    if i == n - 1: return 'Yesterday'
    w = n - wd(nd)
    if i >= w: return W[wd(d)]
    if i >= w - 7: return 'Last Week'
    if i >= w - 14: return 'Two Weeks Ago'
    if i >= w - 21: return 'Three Weeks Ago'
    k = (nd.year * 12 + nd.month) - (d.year * 12 + d.month)
    return 'Last Month' if k <= 1 else 'Older'
def lst(d, nd):
    i, n = d.toordinal(), nd.toordinal()
    w = n - wd(nd)
    if i == n: return tm(d)
    if i > n: return short(d)
    if i == n - 1 or i >= w: return W[wd(d)][:3] + ' ' + tm(d)
    if i >= w - 7: return f"{W[wd(d)][:3]} {d.month}/{d.day}"
    return short(d)
rows = [)";
  for (const auto& [item, offset, now] : rows)
    script << "(" << item << "," << offset << "," << now << "),";
  script << R"(]
for u, off, now in rows:
    d = local(u, off)
    n = local(now, off)
    print(f"{W[wd(d)]}, {M[d.month-1]} {d.day}, {d.year} {tm(d)}|{W[wd(d)][:3]} {short(d)} {tm(d)}|{rel(d, n)}|{lst(d, n)}")
)";
  const auto out = base::testing::run_python(script.str());
  ASSERT_TRUE(out.has_value());
  std::istringstream lines(*out);
  std::string expected;
  size_t checked = 0;
  for (const auto& [item, offset, now] : rows) {
    ASSERT_TRUE(std::getline(lines, expected));
    const DateTime d{item, 0};
    const DateTime n{now, 0};
    const std::string ours =
        format_datetime_long(d, offset) + "|" + format_weekday_datetime(d, offset) + "|" +
        date_group_label(relative_day(d, n, offset)) + "|" + format_list_date(d, n, offset);
    EXPECT_EQ(ours, expected) << item << " at " << offset << " now " << now;
    ++checked;
  }
  EXPECT_EQ(checked, rows.size());
}

}  // namespace
}  // namespace qm::model
