#include "render/print/print_text.h"

#include <algorithm>
#include <cmath>

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::render {
namespace {

constexpr size_t kMaxChars = 4096;
constexpr size_t kMaxLines = 400;
constexpr std::string_view kEllipsis = "\xe2\x80\xa6";

bool usable_width(float width) {
  return std::isfinite(width) && width > 0;
}

}  // namespace

std::string sanitize_text(std::string_view text, size_t limit) {
  std::string out;
  size_t chars = 0;
  for (size_t pos = 0; pos < text.size() && chars < limit; ++chars) {
    const char32_t c = base::decode_utf8(text, pos);
    base::append_utf8(out, base::is_control(c) ? U' ' : c);
  }
  return out;
}

std::string fit_text(const FontCatalog& fonts, const PrintTextStyle& style, std::string_view text,
                     float width) {
  std::string clean = sanitize_text(text, kMaxChars);
  if (!usable_width(width)) return {};
  if (text_width(fonts, style.face, clean, style.size) <= width) return clean;
  float sum = text_width(fonts, style.face, kEllipsis, style.size);
  size_t kept = 0;
  for (size_t pos = 0; pos < clean.size();) {
    size_t next = pos;
    sum += char_advance(fonts, style.face, base::decode_utf8(clean, next), style.size);
    if (sum > width) break;
    pos = kept = next;
  }
  std::string out(base::trim_end_white_space(std::string_view(clean).substr(0, kept)));
  out += kEllipsis;
  return out;
}

std::vector<std::string> wrap_text(const FontCatalog& fonts, const PrintTextStyle& style,
                                   std::string_view text, float width, size_t max_lines) {
  std::vector<std::string> lines;
  if (!usable_width(width) || max_lines == 0) return lines;
  max_lines = std::min(max_lines, kMaxLines);
  text = base::truncate_scalars(text, kMaxChars);
  const float space = char_advance(fonts, style.face, U' ', style.size);

  std::string line;
  float used = 0;
  bool truncated = false;
  // Moves the current line to the list; false when the list is already full.
  auto close = [&] {
    if (lines.size() >= max_lines) return false;
    lines.push_back(std::move(line));
    line.clear();
    used = 0;
    return true;
  };

  bool stop = false;
  for (size_t start = 0; start <= text.size() && !stop;) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view paragraph = text.substr(start, end - start);
    for (size_t pos = 0; pos < paragraph.size() && !stop;) {
      size_t next = pos;
      if (base::is_white_space(base::decode_utf8(paragraph, next))) {
        pos = next;
        continue;
      }
      size_t word_end = pos;
      for (size_t probe = pos; probe < paragraph.size();) {
        size_t after = probe;
        if (base::is_white_space(base::decode_utf8(paragraph, after))) break;
        word_end = probe = after;
      }
      const std::string word = sanitize_text(paragraph.substr(pos, word_end - pos), kMaxChars);
      pos = word_end;
      const float w = text_width(fonts, style.face, word, style.size);
      if (line.empty() && w <= width) {
        line = word;
        used = w;
        continue;
      }
      if (!line.empty() && used + space + w <= width) {
        line += ' ';
        line += word;
        used += space + w;
        continue;
      }
      if (!line.empty() && !close()) {
        truncated = stop = true;
        break;
      }
      if (w <= width) {
        line = word;
        used = w;
        continue;
      }
      for (size_t c = 0; c < word.size();) {
        size_t after = c;
        const float cw =
            char_advance(fonts, style.face, base::decode_utf8(word, after), style.size);
        if (!line.empty() && used + cw > width && !close()) {
          truncated = stop = true;
          break;
        }
        line.append(word, c, after - c);
        used += cw;
        c = after;
      }
    }
    if (stop) break;
    const bool has_text = !line.empty();
    if (!close()) {
      truncated = has_text;
      break;
    }
    start = end + 1;
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  if (lines.empty()) lines.emplace_back();
  if (truncated) {
    lines.back() = fit_text(fonts, style, lines.back() + " " + std::string(kEllipsis), width);
  }
  return lines;
}

bool covers_whole_day(int64_t day, const DayEventTimes& e) {
  if (e.all_day) return true;
  const bool ends_after = e.end_day > day + 1 || (e.end_day == day + 1 && e.end_minute == 0);
  return ends_after && (e.start_day < day || (e.start_day == day && e.start_minute == 0));
}

uint32_t start_minute_in_day(int64_t day, const DayEventTimes& e) {
  return e.start_day < day ? 0 : std::min<uint32_t>(e.start_minute, 1440);
}

bool order_day_events(int64_t day, const DayEventTimes& a, const DayEventTimes& b) {
  const bool whole_a = covers_whole_day(day, a), whole_b = covers_whole_day(day, b);
  if (whole_a != whole_b) return whole_a;
  return start_minute_in_day(day, a) < start_minute_in_day(day, b);
}

}  // namespace qm::render
