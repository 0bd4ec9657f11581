// Occurrences of a table of rules, starts and windows compared with python-dateutil's rrule.

#include <gtest/gtest.h>

#include <sstream>

#include "base/testing/python.h"
#include "formats/ics/expand.h"
#include "formats/testing/reference_tools.h"

namespace qm::formats {
namespace {

struct RuleCase {
  const char* rule;
  const char* seed;  // the series starts at the rule's first occurrence on or after this
  bool exclude_third = false;
};

// Starts always match their rule here: dateutil, unlike a calendar series, leaves a start
// that does not match out.
const RuleCase kCases[] = {
    {"FREQ=DAILY;COUNT=10", "20240101T090000"},
    {"FREQ=DAILY;INTERVAL=3", "20240227T083000", true},
    {"FREQ=DAILY;BYMONTH=2", "20240201T070000"},
    {"FREQ=DAILY;UNTIL=20240315T090000", "20240301T090000"},
    {"FREQ=WEEKLY;BYDAY=MO,WE,FR", "20240103T100000", true},
    {"FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;WKST=SU", "20240102T120000"},
    {"FREQ=WEEKLY;COUNT=5;BYDAY=SA,SU", "20240106T000000"},
    {"FREQ=WEEKLY;BYMONTH=1,6;BYDAY=TH", "20240104T000000"},
    {"FREQ=MONTHLY", "20240131T150000"},
    {"FREQ=MONTHLY;BYMONTHDAY=-1", "20240131T150000"},
    {"FREQ=MONTHLY;BYMONTHDAY=1,-3,15", "20240101T150000"},
    {"FREQ=MONTHLY;BYDAY=-1FR", "20240101T090000"},
    {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "20240101T090000", true},
    {"FREQ=MONTHLY;BYDAY=MO,FR;BYSETPOS=2,-2", "20240101T090000"},
    {"FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13", "20230101T090000"},
    {"FREQ=MONTHLY;INTERVAL=3;BYDAY=2WE", "20240101T090000"},
    {"FREQ=MONTHLY;COUNT=24;BYDAY=1SU,-1SA", "20240101T090000"},
    {"FREQ=YEARLY", "20240229T120000"},
    {"FREQ=YEARLY;BYMONTH=3;BYDAY=2SU", "20240101T020000"},
    {"FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU", "20240101T030000"},
    {"FREQ=YEARLY;BYDAY=1MO", "20240101T090000"},
    {"FREQ=YEARLY;BYDAY=20MO", "20240101T090000"},
    {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO", "20240101T090000"},
    {"FREQ=YEARLY;BYWEEKNO=-1;BYDAY=MO,SU", "20200101T090000"},
    {"FREQ=YEARLY;BYWEEKNO=53;BYDAY=TH", "20150101T090000"},
    {"FREQ=YEARLY;BYWEEKNO=20,-20;BYDAY=WE;WKST=SU", "20240101T090000"},
    {"FREQ=YEARLY;BYYEARDAY=1,100,-1", "20240101T090000", true},
    {"FREQ=YEARLY;BYYEARDAY=60;BYMONTH=2,3", "20230101T090000"},
    {"FREQ=YEARLY;BYMONTH=1,7;BYMONTHDAY=1,-1", "20240101T090000"},
    {"FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2", "20210101T090000"},
    {"FREQ=YEARLY;INTERVAL=4;BYMONTH=11;BYDAY=TU;BYMONTHDAY=2,3,4,5,6,7,8", "19960101T070000"},
    {"FREQ=YEARLY;COUNT=8;BYMONTH=6;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1,-1", "20240101T090000"},
    {"FREQ=MONTHLY;UNTIL=20301231T235959;BYMONTHDAY=31", "20240101T235959"},
};

// Windows as (days after the start, length in days).
const std::pair<int, int> kWindows[] = {{0, 730}, {400, 100}, {3650, 365}, {-10, 20}};

std::string python_script() {
  std::ostringstream s;
  s << "import calendar, datetime\n"
       "from dateutil.rrule import rrulestr, rruleset\n"
       "def ts(d): return calendar.timegm(d.timetuple())\n"
       "cases = [\n";
  for (const RuleCase& c : kCases) {
    s << "  ('" << c.rule << "', '" << c.seed << "', " << (c.exclude_third ? "True" : "False")
      << "),\n";
  }
  s << "]\nwindows = [";
  for (const auto& [offset, length] : kWindows) s << "(" << offset << "," << length << "),";
  s << "]\n"
       "for rule, seed, exclude in cases:\n"
       "  seed_dt = datetime.datetime.strptime(seed, '%Y%m%dT%H%M%S')\n"
       "  start = rrulestr(rule, dtstart=seed_dt)[0]\n"
       "  rs = rruleset()\n"
       "  rs.rrule(rrulestr(rule, dtstart=start))\n"
       "  if exclude:\n"
       "    rs.exdate(rrulestr(rule, dtstart=start)[2])\n"
       "  out = [str(ts(start))]\n"
       "  for offset, length in windows:\n"
       "    a = start + datetime.timedelta(days=offset)\n"
       "    z = a + datetime.timedelta(days=length)\n"
       "    occ = [ts(d) for d in rs.between(a, z, inc=True) if d < z]\n"
       "    out.append(' '.join(str(x) for x in occ))\n"
       "  print('|'.join(out))\n";
  return s.str();
}

TEST(ExpandReference, AgreesWithDateutil) {
  QM_REQUIRE_PYTHON_MODULES("dateutil");
  const auto output = base::testing::run_python(python_script());
  ASSERT_TRUE(output);
  std::istringstream lines(*output);
  for (const RuleCase& c : kCases) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << c.rule;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
    while (fields.size() < 1 + std::size(kWindows)) fields.emplace_back();
    const int64_t start = std::stoll(fields[0]);
    const auto rule = parse_rrule(c.rule);
    ASSERT_TRUE(rule) << c.rule;
    // The third occurrence, for the cases that exclude it.
    const auto first = expand_rrule(
        *rule, start, 0, [](int64_t w) { return w; }, nullptr, start, INT64_MAX, 3, 200000);
    const int64_t third = first.size() == 3 ? first[2].second : INT64_MIN;
    const ExcludedCheck excluded = [&](int64_t, int64_t instant) {
      return c.exclude_third && instant == third;
    };
    for (size_t w = 0; w < std::size(kWindows); ++w) {
      const int64_t a = start + int64_t{kWindows[w].first} * 86400;
      const int64_t z = a + int64_t{kWindows[w].second} * 86400;
      std::string ours;
      for (const auto& [wall, instant] : expand_rrule(
               *rule, start, 0, [](int64_t wall) { return wall; }, excluded, a, z, 100000,
               200000)) {
        (void)wall;
        if (!ours.empty()) ours += ' ';
        ours += std::to_string(instant);
      }
      EXPECT_EQ(ours, fields[1 + w]) << c.rule << " window " << w;
    }
  }
}

}  // namespace
}  // namespace qm::formats
