#include "engine/state/recurrence_form.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/testing/python.h"
#include "engine/testing/state_samples.h"

namespace qm::engine {
namespace {

using testing::parse_json;

std::string rule_of(std::string_view form, bool all_day = false, int32_t offset = 0) {
  auto read = read_recurrence_form(parse_json(form));
  if (!read) return "read: " + read.error();
  auto rule = recurrence_rule_from_editor(*read, all_day, offset);
  return rule ? *rule : rule.error();
}

TEST(RecurrenceForm, ReadingRules) {
  EXPECT_EQ(read_recurrence_form(parse_json("{}")).value(), RecurrenceForm{});
  EXPECT_EQ(read_recurrence_form(parse_json("[]")).value(), RecurrenceForm{});
  EXPECT_EQ(read_recurrence_form(parse_json(R"({"weekdays":[4]})"))->weekdays,
            std::vector<uint8_t>{4});
  for (std::string_view bad :
       {R"({"weekdays":[300]})", R"({"ordinal":200})", R"({"pattern":"Weekly"})",
        R"({"pattern":null})", R"({"weekdays":4})", R"({"interval":-1})",
        R"({"end":{"after":null,"by":null}})"}) {
    EXPECT_FALSE(read_recurrence_form(parse_json(bad)).has_value()) << bad;
  }
  EXPECT_EQ(read_recurrence_form(parse_json(R"({"ordinal":200})")).error(),
            "invalid value: integer `200`, expected i8");
  base::JsonArray thirteen(13, base::JsonValue(0));
  EXPECT_FALSE(read_recurrence_form(base::JsonValue(thirteen)).has_value());
}

TEST(RecurrenceForm, RulesAndMessages) {
  struct Case {
    std::string_view form;
    std::string_view rule;
    bool all_day = false;
    int32_t offset = 0;
  };
  const Case cases[] = {
      {"{}", "FREQ=WEEKLY;BYDAY=MO"},
      {R"({"pattern":"daily","everyWeekday":true,"interval":3})",
       "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"},
      {R"({"pattern":"daily","interval":0})", "FREQ=DAILY"},
      {R"({"pattern":"daily","interval":5000})", "FREQ=DAILY;INTERVAL=999"},
      {R"({"weekdays":[4,0,4,9]})", "FREQ=WEEKLY;BYDAY=MO,FR"},
      {R"({"weekdays":[7,8]})", "Choose at least one day of the week."},
      {R"({"pattern":"monthly","byWeekday":true,"ordinal":-1,"weekday":4})",
       "FREQ=MONTHLY;BYDAY=-1FR"},
      {R"({"pattern":"monthly","byWeekday":true,"ordinal":5})",
       "Choose which weekday of the month."},
      {R"({"pattern":"monthly","byWeekday":true,"ordinal":0})",
       "Choose which weekday of the month."},
      {R"({"pattern":"monthly","day":32})", "The day of the month must be between 1 and 31."},
      {R"({"pattern":"yearly","month":13,"byWeekday":true})", "Choose a month."},
      {R"({"pattern":"yearly","month":2,"day":29})", "FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2"},
      {R"({"end":"after","count":0})", "The number of occurrences must be between 1 and 999."},
      {R"({"end":"after","count":1000})", "The number of occurrences must be between 1 and 999."},
      {R"({"end":"after","count":999})", "FREQ=WEEKLY;COUNT=999;BYDAY=MO"},
      {R"({"end":"by","until":"2025-02-30"})", "Enter the end date as YYYY-MM-DD."},
      {R"({"end":"by","until":""})", "Enter the end date as YYYY-MM-DD."},
      {R"({"end":"by","until":"2025-03-01"})", "FREQ=WEEKLY;UNTIL=20250301T225959Z;BYDAY=MO", false,
       60},
      {R"({"end":"by","until":"2025-03-01T10:00"})", "FREQ=WEEKLY;UNTIL=20250301;BYDAY=MO", true},
  };
  for (const Case& c : cases) EXPECT_EQ(rule_of(c.form, c.all_day, c.offset), c.rule) << c.form;
}

// The occurrences dateutil expands from our rule text must be the dates the pattern means.
TEST(RecurrenceForm, RulesExpandAsDateutilReadsThem) {
  const bool present =
      base::testing::python_available() && base::testing::run_python("import dateutil.rrule\n");
  if (!base::testing::oracle_ready(present, "/usr/bin/python3 with python3-dateutil")) {
    GTEST_SKIP() << "python3-dateutil is not installed";
  }
  struct Case {
    std::string_view form;
    bool all_day;
    std::string_view dates;  // the first occurrences from Monday 2025-01-06 09:00 UTC
  };
  const Case cases[] = {
      {R"({"pattern":"daily","interval":2,"end":"after","count":3})", false,
       "2025-01-06 2025-01-08 2025-01-10"},
      {R"({"pattern":"daily","everyWeekday":true,"end":"after","count":6})", false,
       "2025-01-06 2025-01-07 2025-01-08 2025-01-09 2025-01-10 2025-01-13"},
      {R"({"weekdays":[0,2],"interval":2,"end":"after","count":4})", false,
       "2025-01-06 2025-01-08 2025-01-20 2025-01-22"},
      {R"({"pattern":"monthly","byWeekday":true,"ordinal":-1,"weekday":4,"end":"after","count":3})",
       false, "2025-01-31 2025-02-28 2025-03-28"},
      {R"({"pattern":"monthly","byWeekday":true,"ordinal":2,"weekday":1,"end":"after","count":2})",
       false, "2025-01-14 2025-02-11"},
      {R"({"pattern":"monthly","day":31,"end":"after","count":3})", false,
       "2025-01-31 2025-03-31 2025-05-31"},
      {R"({"pattern":"yearly","month":2,"day":29,"end":"after","count":2})", false,
       "2028-02-29 2032-02-29"},
      {R"({"pattern":"yearly","month":3,"byWeekday":true,"ordinal":1,"weekday":6,"end":"after","count":2})",
       false, "2025-03-02 2026-03-01"},
      {R"({"pattern":"daily","end":"by","until":"2025-01-08"})", false,
       "2025-01-06 2025-01-07 2025-01-08"},
      {R"({"pattern":"daily","end":"by","until":"2025-01-08"})", true,
       "2025-01-06 2025-01-07 2025-01-08"},
  };
  std::string script =
      "from dateutil.rrule import rrulestr\nfrom datetime import datetime, timezone\n"
      "for rule, all_day in RULES:\n"
      "    start = datetime(2025, 1, 6) if all_day else datetime(2025, 1, 6, 9, "
      "tzinfo=timezone.utc)\n"
      "    r = rrulestr('RRULE:' + rule, dtstart=start)\n"
      "    print(' '.join(d.strftime('%Y-%m-%d') for d in r[:6]))\n";
  std::string rules = "RULES = [\n";
  for (const Case& c : cases) {
    rules +=
        "    ('" + rule_of(c.form, c.all_day) + "', " + (c.all_day ? "True" : "False") + "),\n";
  }
  rules += "]\n";
  const auto output = base::testing::run_python(rules + script);
  ASSERT_TRUE(output.has_value());
  std::istringstream lines(*output);
  for (const Case& c : cases) {
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, c.dates) << c.form << " -> " << rule_of(c.form, c.all_day);
  }
}

}  // namespace
}  // namespace qm::engine
