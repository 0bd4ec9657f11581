#include "formats/ics/values.h"

#include <fmt/format.h>

#include <limits>

#include "base/date_time.h"
#include "base/unicode.h"

namespace qm::formats {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::string without(std::string_view text, char drop) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != drop) out += c;
  }
  return out;
}

}  // namespace

int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::string_view strip_outer_quotes(std::string_view text) {
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return text;
}

std::string_view normalized_tzid(std::string_view tzid) {
  tzid = strip_outer_quotes(base::trim_white_space(tzid));
  while (!tzid.empty() && tzid.front() == '/') tzid.remove_prefix(1);
  return tzid;
}

std::optional<uint64_t> parse_unsigned_decimal(std::string_view text, uint64_t max) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > max) return std::nullopt;
  }
  return value;
}

int64_t add_sat(int64_t a, int64_t b) {
  int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) {
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return out;
}

int64_t sub_sat(int64_t a, int64_t b) {
  int64_t out = 0;
  if (__builtin_sub_overflow(a, b, &out)) {
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return out;
}

std::optional<int64_t> parse_digits(std::string_view text, size_t count) {
  if (text.size() < count) return std::nullopt;
  int64_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!is_digit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<int64_t> parse_ics_date(std::string_view text) {
  const std::string digits = without(base::trim_white_space(text), '-');
  if (digits.size() != 8) return std::nullopt;
  const auto year = parse_digits(digits, 4);
  const auto month = parse_digits(std::string_view(digits).substr(4), 2);
  const auto day = parse_digits(std::string_view(digits).substr(6), 2);
  if (!year || !month || !day || *year < 1) return std::nullopt;
  const auto days =
      base::days_from_civil(*year, static_cast<uint8_t>(*month), static_cast<uint8_t>(*day));
  if (!days) return std::nullopt;
  return *days * base::kSecondsPerDay;
}

std::optional<std::pair<int64_t, bool>> parse_ics_datetime(std::string_view text) {
  text = base::trim_white_space(text);
  bool utc = false;
  if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) {
    utc = true;
    text.remove_suffix(1);
  }
  const size_t t = text.find_first_of("Tt");
  if (t == std::string_view::npos) return std::nullopt;
  const auto date = parse_ics_date(text.substr(0, t));
  if (!date) return std::nullopt;
  std::string time = without(text.substr(t + 1), ':');
  if (const size_t cut = time.find_first_of(",."); cut != std::string::npos) time.resize(cut);
  if (time.size() != 4 && time.size() != 6) return std::nullopt;
  const auto hour = parse_digits(time, 2);
  const auto minute = parse_digits(std::string_view(time).substr(2), 2);
  auto second = time.size() == 6 ? parse_digits(std::string_view(time).substr(4), 2)
                                 : std::optional<int64_t>(0);
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 60) {
    return std::nullopt;
  }
  if (*second == 60) second = 59;
  return std::pair{*date + *hour * 3600 + *minute * 60 + *second, utc};
}

std::optional<IcsTime> parse_ics_time(std::string_view text,
                                      std::optional<std::string_view> value_param,
                                      std::optional<std::string_view> tzid_param) {
  text = base::trim_white_space(text);
  const bool as_date = (value_param && base::equals_ignore_ascii_case(
                                           base::trim_white_space(*value_param), "DATE")) ||
                       text.find_first_of("Tt") == std::string_view::npos;
  if (as_date) {
    const auto date = parse_ics_date(text);
    if (!date) return std::nullopt;
    return IcsTime{IcsTime::Kind::Date, *date, std::nullopt};
  }
  const auto datetime = parse_ics_datetime(text);
  if (!datetime) return std::nullopt;
  if (datetime->second) return IcsTime{IcsTime::Kind::Utc, datetime->first, std::nullopt};
  IcsTime out{IcsTime::Kind::Local, datetime->first, std::nullopt};
  if (tzid_param) {
    const std::string_view tzid = strip_outer_quotes(base::trim_white_space(*tzid_param));
    if (!tzid.empty()) out.tzid = std::string(tzid);
  }
  return out;
}

std::string format_ics_datetime(int64_t unix_seconds) {
  const base::CivilTime t = base::civil_from_unix({unix_seconds, 0}, 0);
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}", t.year, t.month, t.day, t.hour, t.minute,
                     t.second);
}

std::optional<int32_t> parse_utc_offset(std::string_view text) {
  text = base::trim_white_space(text);
  int32_t sign = 1;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
  }
  const std::string rest = without(text, ':');
  if (rest.size() != 2 && rest.size() != 4 && rest.size() != 6) return std::nullopt;
  const auto hours = parse_digits(rest, 2);
  const auto minutes = rest.size() >= 4 ? parse_digits(std::string_view(rest).substr(2), 2)
                                        : std::optional<int64_t>(0);
  if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  return static_cast<int32_t>(sign * (*hours * 60 + *minutes));
}

std::optional<int64_t> parse_ics_duration(std::string_view text) {
  text = base::trim_white_space(text);
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || (text.front() != 'P' && text.front() != 'p')) return std::nullopt;
  text.remove_prefix(1);
  bool in_time = false;
  bool any = false;
  int64_t total = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == 'T' || c == 't') {
      if (in_time) return std::nullopt;
      in_time = true;
      ++i;
      continue;
    }
    size_t digits = 0;
    int64_t number = 0;
    while (i < text.size() && is_digit(text[i])) {
      if (++digits > 13) return std::nullopt;
      number = number * 10 + (text[i] - '0');
      ++i;
    }
    if (digits == 0 || i == text.size()) return std::nullopt;
    int64_t unit = 0;
    switch (text[i]) {
      case 'W':
      case 'w':
        unit = 604800;
        break;
      case 'D':
      case 'd':
        unit = 86400;
        break;
      case 'H':
      case 'h':
        unit = in_time ? 3600 : 0;
        break;
      case 'M':
      case 'm':
        unit = in_time ? 60 : 0;
        break;
      case 'S':
      case 's':
        unit = in_time ? 1 : 0;
        break;
      default:
        return std::nullopt;
    }
    if (unit == 0) return std::nullopt;
    int64_t product = 0;
    if (__builtin_mul_overflow(number, unit, &product) ||
        __builtin_add_overflow(total, product, &total)) {
      return std::nullopt;
    }
    any = true;
    ++i;
  }
  if (!any) return std::nullopt;
  return negative ? -total : total;
}

std::string format_ics_duration(int64_t seconds) {
  std::string out = seconds < 0 ? "-P" : "P";
  const uint64_t a =
      seconds < 0 ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
  const uint64_t days = a / 86400;
  const uint64_t rest = a % 86400;
  if (a >= 86400) {
    if (rest == 0 && days % 7 == 0) return out + std::to_string(a / 604800) + "W";
    out += std::to_string(days) + "D";
  }
  if (rest != 0 || days == 0) {
    out += 'T';
    if (rest >= 3600) out += std::to_string(rest / 3600) + "H";
    const uint64_t minutes = (rest / 60) % 60;
    if (minutes != 0) out += std::to_string(minutes) + "M";
    const uint64_t secs = rest % 60;
    if (secs != 0 || (rest < 3600 && minutes == 0)) out += std::to_string(secs) + "S";
  }
  return out;
}

}  // namespace qm::formats
