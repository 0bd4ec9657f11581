#pragma once

// Plain text placed into boxes of fixed width on printed pages: sanitised, cut to one line
// with an ellipsis, or wrapped into a bounded number of lines. Measured with the catalogue in
// the style that will draw it. Nothing here fails.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/font_catalog.h"
#include "render/print_page.h"

namespace qm::render {

struct PrintTextStyle {
  float size = 0;
  PrintColor color = 0;
  uint16_t face = 0;
};

// The first `limit` characters of the text, each control character (U+0000-U+001F,
// U+007F-U+009F) replaced by a space.
std::string sanitize_text(std::string_view text, size_t limit);

// One line never wider than `width` (unless the ellipsis alone is): the sanitised text when
// it fits, else the characters that fit before "…", trailing white space removed. Empty for
// a width that is not a positive finite number.
std::string fit_text(const FontCatalog& fonts, const PrintTextStyle& style, std::string_view text,
                     float width);

// At most min(max_lines, 400) lines of at most `width`: line feeds end lines, words are joined
// by single spaces, a word wider than the width is broken between characters, and a text cut
// short ends its last line in "…". Reads the first 4096 characters.
std::vector<std::string> wrap_text(const FontCatalog& fonts, const PrintTextStyle& style,
                                   std::string_view text, float width, size_t max_lines);

// The days and minutes of one calendar occurrence, as the day ordering reads them.
struct DayEventTimes {
  int64_t start_day = 0;
  int64_t end_day = 0;
  uint32_t start_minute = 0;
  uint32_t end_minute = 0;
  bool all_day = false;
};

// Whether the occurrence covers the whole of `day`.
bool covers_whole_day(int64_t day, const DayEventTimes& e);
// Its start within `day`: 0 when it began earlier, else its start minute (at most 1440).
uint32_t start_minute_in_day(int64_t day, const DayEventTimes& e);
// Whether a goes before b within `day`: whole-day occurrences first, then by start.
bool order_day_events(int64_t day, const DayEventTimes& a, const DayEventTimes& b);

}  // namespace qm::render
