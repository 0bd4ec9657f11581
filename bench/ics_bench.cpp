// iCalendar speed: importing a generated file of many events (--events=N, default 20000,
// about 10 MB with descriptions, attendees, zones, rules and alarms), and expanding a
// daily rule of ten years into a window of one year.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "formats/ics/calendar_file.h"
#include "formats/ics/expand.h"

namespace {

using namespace qm::formats;

size_t g_events = 20'000;

std::string generated_calendar(size_t events) {
  std::mt19937 rng(7);
  static const char* const kZones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo",
                                       "Australia/Sydney", "Asia/Jerusalem"};
  std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:Office\r\nBEGIN:DAYLIGHT\r\nDTSTART:19810329T020000\r\n"
      "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
      "END:DAYLIGHT\r\nBEGIN:STANDARD\r\nDTSTART:19961027T030000\r\nTZOFFSETFROM:+0200\r\n"
      "TZOFFSETTO:+0100\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
      "END:VTIMEZONE\r\n";
  for (size_t i = 0; i < events; ++i) {
    const int day = 1 + static_cast<int>(rng() % 28);
    const int month = 1 + static_cast<int>(rng() % 12);
    const std::string zone = i % 3 == 0 ? "Office" : kZones[rng() % std::size(kZones)];
    char start[32];
    std::snprintf(start, sizeof start, "2025%02d%02dT%02d%02d00", month, day,
                  static_cast<int>(rng() % 24), static_cast<int>(rng() % 4) * 15);
    text += "BEGIN:VEVENT\r\nUID:event-" + std::to_string(i) + "@bench\r\n";
    text += "DTSTAMP:20250101T000000Z\r\n";
    text += "DTSTART;TZID=" + zone + ":" + start + "\r\nDURATION:PT1H\r\n";
    text += "SUMMARY:Meeting number " + std::to_string(i) + " about the quarterly report\r\n";
    text += "LOCATION:Room " + std::to_string(rng() % 40) + "\\, Building B\r\n";
    text +=
        "DESCRIPTION:Agenda:\\n1. Review the numbers\\n2. Plan the next steps\\n3. Any "
        "other business that comes up during the meeting\\, with notes to follow by "
        "mail. Please read the attached material before the meeting starts.\r\n";
    text += "ORGANIZER;CN=Organizer Name:mailto:organizer@example.com\r\n";
    text +=
        "ATTENDEE;CN=First "
        "Attendee;ROLE=REQ-PARTICIPANT;PARTSTAT=ACCEPTED:mailto:a1@example.com\r\n";
    text += "ATTENDEE;CN=Second Attendee;ROLE=OPT-PARTICIPANT:mailto:a2@example.com\r\n";
    if (i % 4 == 0) text += "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=20\r\n";
    text += "CATEGORIES:Work,Planning\r\n";
    text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
  }
  text += "END:VCALENDAR\r\n";
  return text;
}

void BM_ImportIcs(benchmark::State& state) {
  const std::string text = generated_calendar(g_events);
  for (auto _ : state) {
    auto calendar = import_ics(text, 60);
    if (!calendar || calendar->events.size() != g_events) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(calendar);
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ImportIcs)->Unit(benchmark::kMillisecond);

void BM_ExpandDailyTenYearsIntoOneYear(benchmark::State& state) {
  const auto rule = parse_rrule("FREQ=DAILY;UNTIL=20341231T235959Z");
  const int64_t start = 1735722000;         // 2025-01-01 09:00 UTC
  const int64_t window_start = 1893456000;  // 2030-01-01
  const int64_t window_end = 1924992000;    // 2031-01-01
  auto zone = new_cached_zone(*zone_from_tzid("Europe/Berlin"));
  for (auto _ : state) {
    const auto occurrences = expand_rrule(
        *rule, start, 3600, [&](int64_t wall) { return offset_at_instant(zone, wall).first; },
        nullptr, window_start, window_end, 100000, 200000);
    if (occurrences.size() != 365) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(occurrences);
  }
}
BENCHMARK(BM_ExpandDailyTenYearsIntoOneYear)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--events=", 9) == 0)
      g_events = std::strtoul(argv[i] + 9, nullptr, 10);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
