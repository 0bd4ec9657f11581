#pragma once

// Calendar print pages: daily (an hour grid per day), weekly (a row per day) and monthly (a
// grid of weeks) pages of print items for a content rectangle. A pure computation: no
// settings, clock or stored data are read. Never fails and always gives at least one page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/font_catalog.h"
#include "render/print_page.h"

namespace qm::render {

// One occurrence in local calendar days (day 0 is 1970-01-01) and minutes of those days.
struct CalendarPrintEntry {
  std::string subject;
  std::string location;
  int64_t start_day = 0;
  int64_t end_day = 0;
  uint32_t start_minute = 0;  // above 1440 counts as 1440
  uint32_t end_minute = 0;    // 0: ends at the midnight that begins end_day
  bool all_day = false;
};

enum CalendarPrintStyle : uint8_t { kDailyStyle = 0, kWeeklyStyle = 1, kMonthlyStyle = 2 };

struct CalendarPrintRequest {
  std::string subtitle;                     // under every page title when not blank
  std::vector<CalendarPrintEntry> entries;  // only the first 10,000 are considered
  int64_t start_day = 0;
  int64_t end_day = 0;          // inclusive
  uint8_t style = kDailyStyle;  // any other value prints as daily
  uint8_t first_weekday = 0;    // 0 = Sunday, taken modulo 7
};

struct ContentRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// The pages (at most 2000), each a list of items in page coordinates.
std::vector<std::vector<PrintItem>> print_calendar(const CalendarPrintRequest& request,
                                                   const ContentRect& rect,
                                                   const FontCatalog& fonts);

// Appends the page title, the subtitle and a rule; returns the y where the body begins.
float draw_calendar_page_header(std::vector<PrintItem>& items, std::string_view title,
                                std::string_view subtitle, const ContentRect& rect,
                                const FontCatalog& fonts);

// The subject (or "(No subject)") with the location in brackets when there is one.
std::string calendar_entry_title(const CalendarPrintEntry& entry);

}  // namespace qm::render
