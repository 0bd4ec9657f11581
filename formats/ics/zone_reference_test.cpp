// Offsets of the built-in zone rows compared with Python's zoneinfo over Debian's tzdata:
// hourly over the years around the rows' rule changes, and at every change from 1970 on.

#include <gtest/gtest.h>

#include <sstream>

#include "base/date_time.h"
#include "base/testing/python.h"
#include "formats/ics/zone.h"
#include "formats/testing/reference_tools.h"

namespace qm::formats {
namespace {

constexpr char kScript[] = R"(
import datetime
from zoneinfo import ZoneInfo
names = NAMES
def off(tz, t):
    return int(datetime.datetime.fromtimestamp(t, tz).utcoffset().total_seconds() // 60)
H0 = int(datetime.datetime(2006, 1, 1, tzinfo=datetime.timezone.utc).timestamp())
H1 = int(datetime.datetime(2009, 1, 1, tzinfo=datetime.timezone.utc).timestamp())
D0 = int(datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc).timestamp())
D1 = int(datetime.datetime(2038, 1, 1, tzinfo=datetime.timezone.utc).timestamp())
for name in names:
    tz = ZoneInfo(name)
    runs, last = [], None
    for i, t in enumerate(range(H0, H1, 3600)):
        o = off(tz, t)
        if o != last:
            runs.append('%d:%d' % (i, o))
            last = o
    changes = []
    prev_t, prev_o = D0, off(tz, D0)
    for t in range(D0 + 86400, D1, 86400):
        o = off(tz, t)
        if o != prev_o:
            lo, hi = prev_t, t
            while hi - lo > 1:
                mid = (lo + hi) // 2
                if off(tz, mid) == prev_o: lo = mid
                else: hi = mid
            changes.append('%d:%d:%d' % (hi, prev_o, o))
        prev_t, prev_o = t, o
    print(name, ' '.join(runs), '|', ' '.join(changes))
)";

TEST(ZoneReference, BuiltinRowsAgreeWithZoneinfo) {
  QM_REQUIRE_PYTHON_MODULES("zoneinfo");
  std::vector<std::string> names;
  for (const BuiltinZoneRow& row : builtin_zone_rows()) names.emplace_back(row.names.front());
  for (const char* extra :
       {"America/Toronto", "Australia/Melbourne", "Europe/Dublin", "Asia/Jerusalem"}) {
    names.emplace_back(extra);
  }
  std::string list = "[";
  for (const std::string& name : names) list += "'" + name + "',";
  std::string script = kScript;
  script.replace(script.find("NAMES"), 5, list + "]");
  const auto output = base::testing::run_python(script);
  ASSERT_TRUE(output);
  const int64_t hours_from = base::unix_from_civil(2006, 1, 1, 0, 0, 0, 0)->unix;
  const int64_t hours_to = base::unix_from_civil(2009, 1, 1, 0, 0, 0, 0)->unix;

  std::istringstream lines(*output);
  size_t seen = 0;
  for (std::string line; std::getline(lines, line); ++seen) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    const auto zone = zone_from_tzid(name);
    ASSERT_TRUE(zone) << name;
    OffsetCache cache;
    // Hourly runs: "index:offset" until the bar.
    std::vector<std::pair<int64_t, int32_t>> runs;
    std::string token;
    while (fields >> token && token != "|") {
      const size_t colon = token.find(':');
      runs.emplace_back(std::stoll(token.substr(0, colon)), std::stoi(token.substr(colon + 1)));
    }
    size_t run = 0;
    int mismatches = 0;
    for (int64_t i = 0, t = hours_from; t < hours_to; ++i, t += 3600) {
      while (run + 1 < runs.size() && runs[run + 1].first <= i) ++run;
      if (local_offset_cached(*zone, t, cache) != runs[run].second && mismatches++ < 3) {
        ADD_FAILURE() << name << " at " << t << ": expected " << runs[run].second;
      }
    }
    // Every change since 1970: the second before and the second of the change.
    while (fields >> token) {
      const size_t a = token.find(':');
      const size_t b = token.find(':', a + 1);
      const int64_t at = std::stoll(token.substr(0, a));
      const int32_t before = std::stoi(token.substr(a + 1, b - a - 1));
      const int32_t after = std::stoi(token.substr(b + 1));
      EXPECT_EQ(local_offset_cached(*zone, at - 1, cache), before) << name << " " << at;
      EXPECT_EQ(local_offset_cached(*zone, at, cache), after) << name << " " << at;
      // A wall-clock time just past the skipped or repeated hours maps back to its instant.
      CachedZone cached = new_cached_zone(*zone);
      const int64_t wall = at + int64_t{std::max(before, after)} * 60 + 60;
      EXPECT_EQ(offset_at_instant(cached, wall), std::pair(wall - int64_t{after} * 60, after))
          << name << " " << at;
    }
  }
  EXPECT_EQ(seen, names.size());
}

}  // namespace
}  // namespace qm::formats
