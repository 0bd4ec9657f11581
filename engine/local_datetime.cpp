#include "engine/local_datetime.h"

#include <fmt/format.h>

#include <limits>
#include <vector>

#include "base/unicode.h"

namespace qm::engine {

namespace {

std::vector<std::string_view> split_at(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (true) {
    const size_t cut = text.find(separator);
    pieces.push_back(base::trim_white_space(text.substr(0, cut)));
    if (cut == std::string_view::npos) return pieces;
    text.remove_prefix(cut + 1);
  }
}

// Decimal digits after one optional "+", at most `max`; none for anything else.
std::optional<int64_t> read_number(std::string_view piece, int64_t max) {
  if (piece.starts_with('+')) piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > max) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<base::DateTime> parse_local_datetime(std::string_view text, int32_t offset_min) {
  text = base::trim_white_space(text);
  const size_t cut = text.find_first_of("T ");
  std::string_view date = text.substr(0, cut);
  std::string_view time = cut == std::string_view::npos
                              ? std::string_view()
                              : base::trim_white_space(text.substr(cut + 1));

  const std::vector<std::string_view> d = split_at(date, '-');
  if (d.size() != 3) return std::nullopt;
  const auto year = read_number(d[0], 9999);
  const auto month = read_number(d[1], 255);
  const auto day = read_number(d[2], 255);
  if (!year || !month || !day || *year < 1) return std::nullopt;

  int64_t hms[3] = {0, 0, 0};
  if (!time.empty()) {
    const std::vector<std::string_view> t = split_at(time, ':');
    if (t.size() < 2 || t.size() > 3) return std::nullopt;
    for (size_t i = 0; i < t.size(); ++i) {
      const auto n = read_number(t[i], 255);
      if (!n) return std::nullopt;
      hms[i] = *n;
    }
  }
  return base::unix_from_civil(*year, static_cast<uint8_t>(*month), static_cast<uint8_t>(*day),
                               static_cast<uint8_t>(hms[0]), static_cast<uint8_t>(hms[1]),
                               static_cast<uint8_t>(hms[2]), offset_min);
}

std::string format_iso_local(int64_t unix, int32_t offset_min) {
  const base::CivilTime c = base::civil_from_unix(base::DateTime{unix, 0}, offset_min);
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  const int64_t year = c.year < kMin ? kMin : (c.year > kMax ? kMax : c.year);
  const std::string year_text =
      year < 0 ? fmt::format("-{:04}", -year) : fmt::format("{:04}", year);
  return fmt::format("{}-{:02}-{:02}T{:02}:{:02}", year_text, c.month, c.day, c.hour, c.minute);
}

}  // namespace qm::engine
