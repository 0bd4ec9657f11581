#include "render/print/calendar_print.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/date_time.h"
#include "base/unicode.h"
#include "render/font_families.h"
#include "render/print/print_text.h"

namespace qm::render {
namespace {

constexpr size_t kMaxPages = 2000;
constexpr size_t kMaxEntries = 10000;
constexpr int64_t kMaxRangeDays = 7320;
constexpr float kTitleSize = 21.333334f;
constexpr float kDayLabelSize = 13.333333f;
constexpr float kEntrySize = 12;
constexpr float kSmallSize = 10.666667f;
constexpr float kMonthEntrySize = 9.333333f;

constexpr PrintColor kBlack = print_color(0, 0, 0);
constexpr PrintColor kDarkGrey = print_color(64, 64, 64);
constexpr PrintColor kBand = print_color(230, 230, 230);
constexpr PrintColor kGrid = print_color(128, 128, 128);
constexpr PrintColor kOtherMonth = print_color(144, 144, 144);
constexpr PrintColor kBlock = print_color(242, 242, 242);
constexpr PrintColor kBlockOutline = print_color(80, 80, 80);

constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

struct Faces {
  uint16_t bold = 0;
  uint16_t regular = 0;
};

struct Page {
  const FontCatalog& fonts;
  Faces faces;
  std::vector<PrintItem> items;

  float ascent(uint16_t face, float size) const { return face_metrics(fonts, face, size).ascent; }
  float line_height(uint16_t face, float size) const {
    const FontMetrics m = face_metrics(fonts, face, size);
    const float h = m.ascent + m.descent + m.line_gap;
    return std::isfinite(h) && h > 0 ? h : 1.2f * size;
  }
  void text(std::string t, float x, float y, uint16_t face, float size, PrintColor color) {
    TextItem item;
    item.text = std::move(t);
    item.x = x;
    item.y = y;
    item.size = size;
    item.color = color;
    item.face = face;
    items.push_back(std::move(item));
  }
  std::string fit(std::string_view t, uint16_t face, float size, float width) const {
    return fit_text(fonts, {size, kBlack, face}, t, width);
  }
};

bool blank(std::string_view text) {
  return base::trim_white_space(text).empty();
}

std::string time_of_day(uint32_t minute) {
  const uint32_t hour = (minute / 60) % 24;
  const uint32_t twelve = hour % 12 == 0 ? 12 : hour % 12;
  return fmt::format("{}:{:02} {}", twelve, minute % 60, hour < 12 ? "AM" : "PM");
}

std::string hour_label(uint32_t hour) {
  const uint32_t twelve = hour % 12 == 0 ? 12 : hour % 12;
  return fmt::format("{} {}", twelve, hour < 12 ? "AM" : "PM");
}

uint8_t week_offset(int64_t day, uint8_t first_weekday) {
  return static_cast<uint8_t>((base::weekday_from_days(day) + 7 - first_weekday % 7) % 7);
}

DayEventTimes times_of(const CalendarPrintEntry& e) {
  return {e.start_day, e.end_day, std::min<uint32_t>(e.start_minute, 1440), e.end_minute,
          e.all_day};
}

struct DayEntry {
  const CalendarPrintEntry* entry;
  bool whole;
  uint32_t start;  // minute on the day
  uint32_t end;
};

// The occurrences listed on day d, whole-day ones first, then by start.
std::vector<DayEntry> entries_of_day(const CalendarPrintRequest& request, int64_t d) {
  std::vector<const CalendarPrintEntry*> chosen;
  const size_t n = std::min(request.entries.size(), kMaxEntries);
  for (size_t i = 0; i < n; ++i) {
    const CalendarPrintEntry& e = request.entries[i];
    const bool ends_at_midnight = e.end_day > e.start_day && (e.end_minute == 0 || e.all_day);
    const int64_t last = ends_at_midnight ? e.end_day - 1 : e.end_day;
    if (e.start_day <= d && d <= std::max(e.start_day, last)) chosen.push_back(&e);
  }
  std::stable_sort(chosen.begin(), chosen.end(), [&](const auto* a, const auto* b) {
    return order_day_events(d, times_of(*a), times_of(*b));
  });
  std::vector<DayEntry> out;
  for (const CalendarPrintEntry* e : chosen) {
    const DayEventTimes t = times_of(*e);
    const uint32_t start = start_minute_in_day(d, t);
    const uint32_t end =
        e->end_day > d ? 1440 : std::max(std::min<uint32_t>(e->end_minute, 1440), start);
    out.push_back({e, covers_whole_day(d, t), start, end});
  }
  return out;
}

// How many of n entries fit in `max` lines, leaving a line for "+N more" when some do not.
size_t shown_count(size_t n, size_t max) {
  return n <= max ? n : (max > 0 ? max - 1 : 0);
}

std::string month_day(const base::CivilDate& date) {
  return fmt::format("{} {}", kMonths[date.month - 1], date.day);
}

void monthly_page(Page& page, const CalendarPrintRequest& request, const ContentRect& rect,
                  int64_t first, const base::CivilDate& month) {
  const float top = draw_calendar_page_header(
      page.items, fmt::format("{} {}", kMonths[month.month - 1], month.year), request.subtitle,
      rect, page.fonts);
  const float bottom = rect.y + rect.h;
  const float c = rect.w / 7;
  const float band = page.line_height(page.faces.bold, kSmallSize) + 4;
  page.items.push_back(FillRectItem{rect.x, top, rect.w, band, kBand});
  const int64_t g = first - week_offset(first, request.first_weekday);
  for (int i = 0; i < 7; ++i) {
    page.text(
        page.fit(kWeekdays[base::weekday_from_days(g + i)], page.faces.bold, kSmallSize, c - 8),
        rect.x + static_cast<float>(i) * c + 4, top + 2 + page.ascent(page.faces.bold, kSmallSize),
        page.faces.bold, kSmallSize, kBlack);
  }
  const int64_t days = base::days_in_month(month.year, month.month);
  const int64_t last_row = std::clamp<int64_t>((first + days - 1 - g) / 7, 3, 5);
  const int64_t rows = last_row + 1;
  const float r = (bottom - (top + band)) / static_cast<float>(rows);
  const float entry_height = page.line_height(page.faces.regular, kMonthEntrySize);
  const float entry_ascent = page.ascent(page.faces.regular, kMonthEntrySize);
  for (int64_t k = 0; k < rows; ++k) {
    const float yk = top + band + static_cast<float>(k) * r;
    for (int i = 0; i < 7; ++i) {
      const int64_t d = g + 7 * k + i;
      const float xi = rect.x + static_cast<float>(i) * c;
      page.items.push_back(StrokeRectItem{xi, yk, c, r, kGrid, 0.5f});
      const base::CivilDate date = base::civil_from_days(d);
      const bool this_month = date.month == month.month;
      const uint16_t face = this_month ? page.faces.bold : page.faces.regular;
      const std::string label =
          date.day == 1
              ? fmt::format("{} 1", std::string_view(kMonths[date.month - 1]).substr(0, 3))
              : std::to_string(date.day);
      page.text(label, xi + 3, yk + 2 + page.ascent(face, kSmallSize), face, kSmallSize,
                this_month ? kBlack : kOtherMonth);
      if (d < request.start_day || d > request.end_day) continue;
      const std::vector<DayEntry> entries = entries_of_day(request, d);
      const float label_height = page.line_height(face, kSmallSize);
      const float fit = std::floor((r - label_height - 4) / entry_height);
      const size_t max = fit > 0 && std::isfinite(fit) ? static_cast<size_t>(fit) : 0;
      const size_t shown = shown_count(entries.size(), max);
      auto baseline = [&](size_t j) {
        return yk + 2 + label_height + static_cast<float>(j) * entry_height + entry_ascent;
      };
      for (size_t j = 0; j < shown; ++j) {
        const DayEntry& e = entries[j];
        const std::string title = calendar_entry_title(*e.entry);
        const std::string line = e.whole ? title : time_of_day(e.start) + " " + title;
        page.text(page.fit(line, page.faces.regular, kMonthEntrySize, c - 6), xi + 3, baseline(j),
                  page.faces.regular, kMonthEntrySize, kBlack);
      }
      if (max != 0 && entries.size() > max) {
        page.text(fmt::format("+{} more", entries.size() - shown), xi + 3, baseline(shown),
                  page.faces.regular, kMonthEntrySize, kBlack);
      }
    }
  }
}

void weekly_page(Page& page, const CalendarPrintRequest& request, const ContentRect& rect,
                 int64_t f) {
  const base::CivilDate first = base::civil_from_days(f);
  const base::CivilDate last = base::civil_from_days(f + 6);
  const float top = draw_calendar_page_header(
      page.items,
      fmt::format("{} \xe2\x80\x93 {}, {}", month_day(first), month_day(last), last.year),
      request.subtitle, rect, page.fonts);
  const float bottom = rect.y + rect.h;
  const float r = (bottom - top) / 7;
  const float band = page.line_height(page.faces.bold, kDayLabelSize) + 4;
  const float entry_height = page.line_height(page.faces.regular, kEntrySize);
  const float entry_ascent = page.ascent(page.faces.regular, kEntrySize);
  for (int i = 0; i < 7; ++i) {
    const int64_t d = f + i;
    const float yi = top + static_cast<float>(i) * r;
    page.items.push_back(FillRectItem{rect.x, yi, rect.w, band, kBand});
    const base::CivilDate date = base::civil_from_days(d);
    page.text(fmt::format("{}, {}, {}", kWeekdays[base::weekday_from_days(d)], month_day(date),
                          date.year),
              rect.x + 4, yi + 2 + page.ascent(page.faces.bold, kDayLabelSize), page.faces.bold,
              kDayLabelSize, kBlack);
    page.items.push_back(StrokeRectItem{rect.x, yi, rect.w, r, kGrid, 0.75f});
    const std::vector<DayEntry> entries = entries_of_day(request, d);
    const float fit = std::floor((r - band - 4) / entry_height);
    const size_t max = fit > 0 && std::isfinite(fit) ? static_cast<size_t>(fit) : 0;
    const size_t shown = shown_count(entries.size(), max);
    auto baseline = [&](size_t j) {
      return yi + band + 2 + static_cast<float>(j) * entry_height + entry_ascent;
    };
    for (size_t j = 0; j < shown; ++j) {
      const DayEntry& e = entries[j];
      const std::string title = calendar_entry_title(*e.entry);
      const std::string line = e.whole ? "All day  " + title
                                       : fmt::format("{}\xe2\x80\x93{}  {}", time_of_day(e.start),
                                                     time_of_day(e.end), title);
      page.text(page.fit(line, page.faces.regular, kEntrySize, rect.w - 16), rect.x + 8,
                baseline(j), page.faces.regular, kEntrySize, kBlack);
    }
    if (max != 0 && entries.size() > max) {
      page.text(fmt::format("+{} more", entries.size() - shown), rect.x + 8, baseline(shown),
                page.faces.regular, kEntrySize, kBlack);
    }
  }
}

void daily_page(Page& page, const CalendarPrintRequest& request, const ContentRect& rect,
                int64_t d) {
  const base::CivilDate date = base::civil_from_days(d);
  const float top = draw_calendar_page_header(
      page.items,
      fmt::format("{}, {}, {}", kWeekdays[base::weekday_from_days(d)], month_day(date), date.year),
      request.subtitle, rect, page.fonts);
  const float bottom = rect.y + rect.h;
  const float gutter = std::min(0.25f * rect.w, 56.0f);
  const float area = std::max(rect.w - gutter, 1.0f);
  const float lh = page.line_height(page.faces.regular, kSmallSize);
  const float bold_ascent = page.ascent(page.faces.bold, kSmallSize);

  std::vector<DayEntry> whole, timed;
  for (const DayEntry& e : entries_of_day(request, d)) (e.whole ? whole : timed).push_back(e);

  float grid_top = top;
  if (!whole.empty()) {
    const size_t k = std::min<size_t>(whole.size(), 6);
    const float band = static_cast<float>(k) * (lh + 2) + 6;
    page.items.push_back(FillRectItem{rect.x, top, rect.w, band, kBand});
    for (size_t j = 0; j < k; ++j) {
      page.text(page.fit(calendar_entry_title(*whole[j].entry), page.faces.bold, kSmallSize,
                         rect.w - gutter - 6),
                rect.x + gutter, top + 3 + static_cast<float>(j) * (lh + 2) + bold_ascent,
                page.faces.bold, kSmallSize, kBlack);
    }
    grid_top = top + band + 6;
  }

  uint32_t range_start = 420, range_end = 1140;
  for (const DayEntry& e : timed) {
    range_start = std::min(range_start, e.start / 60 * 60);
    range_end = std::max(range_end, std::min<uint32_t>((e.end + 59) / 60 * 60, 1440));
  }
  const uint32_t slots = std::max<uint32_t>((range_end - range_start) / 30, 1);
  const float grid_height = std::max(bottom - grid_top, 2 * lh);
  const float s = grid_height / static_cast<float>(slots);
  const float minute_height = s / 30;
  const float regular_ascent = page.ascent(page.faces.regular, kSmallSize);
  for (uint32_t i = 0; i <= slots; ++i) {
    const float y = grid_top + static_cast<float>(i) * s;
    if (i % 2 == 0) {
      page.items.push_back(LineItem{rect.x, y, rect.x + rect.w, y, kGrid, 0.5f});
      if (i < slots) {
        page.text(hour_label(((range_start + 30 * i) / 60) % 24), rect.x, y + 2 + regular_ascent,
                  page.faces.regular, kSmallSize, kBlack);
      }
    } else {
      page.items.push_back(LineItem{rect.x + gutter, y, rect.x + rect.w, y, kBand, 0.5f});
    }
  }
  page.items.push_back(LineItem{rect.x + gutter, grid_top, rect.x + gutter,
                                grid_top + static_cast<float>(slots) * s, kGrid, 0.5f});

  struct Placed {
    const DayEntry* entry;
    uint32_t a, b;
    size_t column;
  };
  std::vector<Placed> placed;
  std::vector<uint32_t> column_ends;
  for (const DayEntry& e : timed) {
    const uint32_t a = e.start, b = std::max(e.end, a + 15);
    size_t column = 0;
    while (column < column_ends.size() && column_ends[column] > a) ++column;
    if (column == column_ends.size()) {
      if (column_ends.size() < 8) {
        column_ends.push_back(b);
      } else {
        column = 7;
      }
    }
    column_ends[column] = b;
    placed.push_back({&e, a, b, column});
  }
  const float cw = area / static_cast<float>(std::max<size_t>(column_ends.size(), 1));
  const float bw = std::max(cw - 4, 1.0f);
  for (const Placed& p : placed) {
    const float bx = rect.x + gutter + static_cast<float>(p.column) * cw + 2;
    const float by = grid_top + static_cast<float>(p.a - range_start) * minute_height + 1;
    const float bh = std::max(static_cast<float>(p.b - p.a) * minute_height, lh + 2) - 2;
    page.items.push_back(FillRectItem{bx, by, bw, bh, kBlock});
    page.items.push_back(StrokeRectItem{bx, by, bw, bh, kBlockOutline, 0.75f});
    const float fit = std::floor((bh - 2) / lh);
    const size_t max_lines =
        fit > 1 && std::isfinite(fit) ? static_cast<size_t>(std::min(fit, 1e6f)) : 1;
    const auto lines = wrap_text(page.fonts, {kSmallSize, kBlack, page.faces.bold},
                                 time_of_day(p.a) + " " + calendar_entry_title(*p.entry->entry),
                                 bw - 6, max_lines);
    for (size_t j = 0; j < lines.size(); ++j) {
      page.text(lines[j], bx + 3, by + 1 + static_cast<float>(j) * lh + bold_ascent,
                page.faces.bold, kSmallSize, kBlack);
    }
  }
}

}  // namespace

std::string calendar_entry_title(const CalendarPrintEntry& entry) {
  std::string title = sanitize_text(entry.subject, 4096);
  if (blank(title)) title = "(No subject)";
  if (!blank(entry.location)) title += " (" + sanitize_text(entry.location, 4096) + ")";
  return title;
}

float draw_calendar_page_header(std::vector<PrintItem>& items, std::string_view title,
                                std::string_view subtitle, const ContentRect& rect,
                                const FontCatalog& fonts) {
  Page page{fonts,
            {resolve_font(fonts, "Aptos", 700, false), resolve_font(fonts, "Aptos", 400, false)},
            {}};
  page.items = std::move(items);
  float y = rect.y;
  page.text(page.fit(title, page.faces.bold, kTitleSize, rect.w), rect.x,
            y + page.ascent(page.faces.bold, kTitleSize), page.faces.bold, kTitleSize, kBlack);
  y += page.line_height(page.faces.bold, kTitleSize);
  if (!blank(subtitle)) {
    page.text(page.fit(subtitle, page.faces.regular, 12, rect.w), rect.x,
              y + page.ascent(page.faces.regular, 12), page.faces.regular, 12, kDarkGrey);
    y += page.line_height(page.faces.regular, 12);
  }
  page.items.push_back(FillRectItem{rect.x, y + 3, std::max(rect.w, 0.0f), 2, kBlack});
  items = std::move(page.items);
  return y + 10;
}

std::vector<std::vector<PrintItem>> print_calendar(const CalendarPrintRequest& request,
                                                   const ContentRect& rect,
                                                   const FontCatalog& fonts) {
  const int64_t start = std::clamp<int64_t>(request.start_day, -1000000, 1000000);
  const int64_t end = std::clamp<int64_t>(request.end_day, start, start + kMaxRangeDays);
  const Faces faces{resolve_font(fonts, "Aptos", 700, false),
                    resolve_font(fonts, "Aptos", 400, false)};
  std::vector<std::vector<PrintItem>> pages;
  if (request.style == kMonthlyStyle) {
    base::CivilDate month = base::civil_from_days(start);
    month.day = 1;
    while (pages.size() < kMaxPages) {
      const int64_t first = *base::days_from_civil(month);
      if (first > end) break;
      Page page{fonts, faces, {}};
      monthly_page(page, request, rect, first, month);
      pages.push_back(std::move(page.items));
      month.month = month.month == 12 ? 1 : month.month + 1;
      if (month.month == 1) ++month.year;
    }
  } else if (request.style == kWeeklyStyle) {
    for (int64_t f = start - week_offset(start, request.first_weekday);
         f <= end && pages.size() < kMaxPages; f += 7) {
      Page page{fonts, faces, {}};
      weekly_page(page, request, rect, f);
      pages.push_back(std::move(page.items));
    }
  } else {
    for (int64_t d = start; d <= end && pages.size() < kMaxPages; ++d) {
      Page page{fonts, faces, {}};
      daily_page(page, request, rect, d);
      pages.push_back(std::move(page.items));
    }
  }
  if (pages.empty()) pages.emplace_back();
  return pages;
}

}  // namespace qm::render
