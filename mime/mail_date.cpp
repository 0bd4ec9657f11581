#include "mime/mail_date.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "base/ascii.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::mime {
namespace {

// Indexed by CivilDateTime's weekday, 0 = Monday.
constexpr const char* kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr const char* kWeekdayNames[] = {"monday", "tuesday",  "wednesday", "thursday",
                                         "friday", "saturday", "sunday"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthNames[] = {"january",   "february", "march",    "april",
                                       "may",       "june",     "july",     "august",
                                       "september", "october",  "november", "december"};

struct Zone {
  const char* name;
  int offset;
};
constexpr Zone kZones[] = {
    {"UT", 0},     {"UTC", 0},     {"GMT", 0},     {"WET", 0},    {"UCT", 0},    {"Z", 0},
    {"EST", -300}, {"EDT", -240},  {"CST", -360},  {"CDT", -300}, {"MST", -420}, {"MDT", -360},
    {"PST", -480}, {"PDT", -420},  {"HST", -600},  {"AST", -240}, {"ADT", -180}, {"NST", -210},
    {"NDT", -150}, {"AKST", -540}, {"AKDT", -480}, {"BST", 60},   {"CET", 60},   {"WEST", 60},
    {"EET", 120},  {"CEST", 120},  {"MSK", 180},   {"EEST", 180}, {"IST", 330},  {"JST", 540},
    {"KST", 540},  {"AEST", 600},  {"AEDT", 660},  {"NZST", 720}, {"NZDT", 780},
};

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// An unsigned 8-bit number: digits, optionally after one "+".
std::optional<uint8_t> parse_u8(std::string_view s, bool allow_plus) {
  if (allow_plus && s.starts_with('+')) s.remove_prefix(1);
  if (!all_digits(s)) return std::nullopt;
  unsigned v = 0;
  for (char c : s) {
    v = v * 10 + static_cast<unsigned>(c - '0');
    if (v > 255) return std::nullopt;
  }
  return static_cast<uint8_t>(v);
}

std::optional<int> parse_zone_offset(std::string_view s) {
  if (s.starts_with("GMT") || s.starts_with("UTC")) {
    s.remove_prefix(3);
  } else if (s.starts_with("UT")) {
    s.remove_prefix(2);
  }
  if (s.empty() || (s[0] != '+' && s[0] != '-')) return std::nullopt;
  const int sign = s[0] == '-' ? -1 : 1;
  std::string digits;
  for (char c : s.substr(1)) {
    if (c != ':') digits += c;
  }
  if (digits.empty() || digits.size() > 4 || !all_digits(digits)) return std::nullopt;
  const int v = std::stoi(digits);
  if (digits.size() <= 2) return sign * v * 60;
  const int hours = v / 100, minutes = v % 100;
  if (minutes >= 60) return std::nullopt;
  return sign * (hours * 60 + minutes);
}

struct TimeOfDay {
  uint8_t hour = 0, minute = 0, second = 0;
  std::optional<int> zone;
};

std::optional<TimeOfDay> parse_time_of_day(std::string_view s) {
  TimeOfDay t;
  const size_t z = s.find_first_of("Zz+-");
  if (z != std::string_view::npos) {
    if (z + 1 == s.size() && (s[z] == 'Z' || s[z] == 'z')) {
      t.zone = 0;
    } else {
      t.zone = parse_zone_offset(s.substr(z));
      if (!t.zone) return std::nullopt;
    }
    s = s.substr(0, z);
  }
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == ':') {
      pieces.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  if (pieces.size() < 2 || pieces.size() > 3) return std::nullopt;
  const auto h = parse_u8(base::trim_white_space(pieces[0]), false);
  const auto m = parse_u8(base::trim_white_space(pieces[1]), false);
  if (!h || !m) return std::nullopt;
  t.hour = *h;
  t.minute = *m;
  if (pieces.size() == 3) {
    std::string_view sec = pieces[2];
    sec = sec.substr(0, sec.find_first_of(",."));
    if (!sec.empty()) {
      const auto v = parse_u8(sec, false);
      if (!v) return std::nullopt;
      t.second = *v;
    }
  }
  if (t.hour > 23 || t.minute > 59 || t.second > 60) return std::nullopt;
  return t;
}

std::string strip_comments(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '(') {
      out += s[i++];
      continue;
    }
    int depth = 0;
    bool closed = false;
    while (i < s.size()) {
      const char c = s[i++];
      if (c == '\\') {
        if (i < s.size()) ++i;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        closed = true;
        break;
      }
    }
    if (closed) out += ' ';
  }
  return out;
}

std::optional<DateTime> iso_reading(std::string_view text) {
  const size_t sep = text.find_first_of(" Tt");
  const std::string_view date = text.substr(0, sep);
  std::optional<std::string_view> time;
  if (sep != std::string_view::npos) time = base::trim_white_space(text.substr(sep + 1));
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= date.size(); ++i) {
    if (i == date.size() || date[i] == '-') {
      pieces.push_back(date.substr(start, i - start));
      start = i + 1;
    }
  }
  if (pieces.size() != 3) return std::nullopt;
  const std::string_view y = pieces[0];
  if (y.size() != 4) return std::nullopt;
  int32_t year;
  if (all_digits(y)) {
    year = std::stoi(std::string(y));
  } else if (y[0] == '+' && all_digits(y.substr(1))) {
    year = std::stoi(std::string(y.substr(1)));
  } else {
    return std::nullopt;
  }
  const auto month = parse_u8(pieces[1], true);
  const auto day = parse_u8(pieces[2], true);
  if (!month || !day) return std::nullopt;
  TimeOfDay tod;
  if (time) {
    std::string compact;
    for (char c : *time) {
      if (c != ' ') compact += c;
    }
    const auto parsed = parse_time_of_day(compact);
    if (!parsed) return std::nullopt;
    tod = *parsed;
  }
  return datetime_from_civil(year, *month, *day, tod.hour, tod.minute, tod.second,
                             tod.zone.value_or(0));
}

std::optional<int> zone_name_offset(std::string_view word) {
  const std::string upper = [&] {
    std::string u(word);
    for (char& c : u) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return u;
  }();
  for (const Zone& z : kZones) {
    if (upper == z.name) return z.offset;
  }
  if (upper.size() == 1 && upper[0] >= 'A' && upper[0] <= 'Z' && upper[0] != 'J') return 0;
  return std::nullopt;
}

bool is_prefix_of(std::string_view word, const char* full) {
  return word.size() <= std::strlen(full) &&
         base::equals_ignore_ascii_case(word, std::string_view(full, word.size()));
}

// "am"/"pm", also written "a.m"/"p.m" once trailing dots are gone.
std::optional<bool> meridiem(std::string_view w) {
  if (base::equals_ignore_ascii_case(w, "am") || base::equals_ignore_ascii_case(w, "a.m"))
    return false;
  if (base::equals_ignore_ascii_case(w, "pm") || base::equals_ignore_ascii_case(w, "p.m"))
    return true;
  return std::nullopt;
}

struct Number {
  uint32_t value;
  size_t digits;
};

// RFC 5322's short years: two digits below 50 count from 2000, other two-digit and all
// three-digit years from 1900. A year below 1000 written with leading zeros ("0102", from
// programs that write the year less 1900 in four digits) is a short year too.
int64_t year_of(const Number& n) {
  if (n.digits >= 4 && n.value >= 1000) return n.value;
  const bool two_digit = n.value < 100 && n.digits != 3;
  if (two_digit) return n.value + (n.value < 50 ? 2000 : 1900);
  return n.value + 1900;
}

std::optional<DateTime> word_reading(std::string_view text) {
  std::string spaced(text);
  for (char& c : spaced) {
    if (c == ',') c = ' ';
  }
  std::vector<std::string> words;
  const std::string_view sv = spaced;
  for (size_t i = 0; i < sv.size();) {
    if (const size_t n = base::white_space_at(sv, i)) {
      i += n;
      continue;
    }
    size_t j = i;
    while (j < sv.size() && base::white_space_at(sv, j) == 0) ++j;
    const std::string_view w = sv.substr(i, j - i);
    const bool has_letter =
        w.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") !=
        std::string_view::npos;
    if (w.find_first_of("-/") != std::string_view::npos && w[0] != '+' && w[0] != '-' &&
        w.find(':') == std::string_view::npos && has_letter) {
      size_t s = 0;
      for (size_t k = 0; k <= w.size(); ++k) {
        if (k == w.size() || w[k] == '-' || w[k] == '/') {
          if (k > s) words.emplace_back(w.substr(s, k - s));
          s = k + 1;
        }
      }
    } else {
      words.emplace_back(w);
    }
    i = j;
  }

  std::optional<TimeOfDay> time;
  std::optional<int> zone;
  bool zone_explicit = false;
  std::optional<int> month;
  std::optional<bool> pm;
  std::vector<Number> numbers;
  for (std::string word : words) {
    while (!word.empty() && word.back() == '.') word.pop_back();
    if (word.empty()) continue;
    const std::string_view w = word;
    if (!time && w.find(':') != std::string_view::npos && w[0] != '+' && w[0] != '-' &&
        base::is_ascii_digit(w[0])) {
      std::string_view t = w;
      // A 12-hour time may carry its "am" or "pm" directly.
      if (t.size() > 2 && meridiem(t.substr(t.size() - 2))) {
        pm = meridiem(t.substr(t.size() - 2));
        t.remove_suffix(2);
      }
      time = parse_time_of_day(t);
      if (!time) return std::nullopt;
      if (time->zone) {
        zone = time->zone;
        zone_explicit = true;
      }
      continue;
    }
    if (all_digits(w)) {
      if (w.size() > 9) return std::nullopt;
      numbers.push_back({static_cast<uint32_t>(std::stoul(word)), w.size()});
      continue;
    }
    if (const auto off = parse_zone_offset(w); off && (time || !zone)) {
      zone = off;
      zone_explicit = true;
      continue;
    }
    if (!month && w.size() >= 3) {
      bool matched = false;
      for (int m = 0; m < 12; ++m) {
        if (base::equals_ignore_ascii_case(w.substr(0, 3), kMonths[m]) &&
            (w.size() == 3 || is_prefix_of(w, kMonthNames[m]))) {
          month = m + 1;
          matched = true;
          break;
        }
      }
      if (matched) continue;
    }
    if (w.size() >= 2) {
      bool weekday = false;
      for (const char* name : kWeekdayNames) weekday = weekday || is_prefix_of(w, name);
      if (weekday) continue;
    }
    if (const auto m = meridiem(w); m && time) {
      pm = m;
      continue;
    }
    if (const auto off = zone_name_offset(w)) {
      if (!zone_explicit) zone = off;
      continue;
    }
  }
  if (!month || numbers.size() < 2) return std::nullopt;
  int64_t day, year;
  const Number a = numbers[0], b = numbers[1];
  if (a.digits <= 2) {
    day = a.value;
    year = year_of(b);
  } else if (a.digits == 4 && b.digits <= 2) {
    year = year_of(a);
    day = b.value;
  } else {
    return std::nullopt;
  }
  if (day > 255) return std::nullopt;
  TimeOfDay tod = time.value_or(TimeOfDay{});
  if (pm && tod.hour >= 1 && tod.hour <= 12) {
    if (*pm && tod.hour < 12) tod.hour = static_cast<uint8_t>(tod.hour + 12);
    if (!*pm && tod.hour == 12) tod.hour = 0;
  }
  if (year > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return datetime_from_civil(static_cast<int32_t>(year), static_cast<uint8_t>(*month),
                             static_cast<uint8_t>(day), tod.hour, tod.minute, tod.second,
                             zone.value_or(0));
}

int32_t clamp_offset(int32_t offset) {
  return std::clamp<int32_t>(offset, -5999, 5999);
}

std::string year_text(int32_t year) {
  if (year < 0) return fmt::format("-{:03}", -int64_t{year});
  return fmt::format("{:04}", year);
}

}  // namespace

std::optional<DateTime> datetime_from_civil(int32_t year, uint8_t month, uint8_t day, uint8_t hour,
                                            uint8_t minute, uint8_t second, int32_t offset_min) {
  const std::optional<int64_t> days = base::days_from_civil(year, month, day);
  if (!days || hour > 23 || minute > 59 || second > 60 || offset_min <= -6000 ||
      offset_min >= 6000) {
    return std::nullopt;
  }
  const int64_t unix =
      *days * base::kSecondsPerDay + hour * 3600 + minute * 60 + second - int64_t{offset_min} * 60;
  return DateTime{unix, offset_min};
}

std::expected<DateTime, MimeError> parse_mail_date(std::string_view text) {
  const auto fail = [&] {
    const std::string valid = base::to_valid_utf8(base::truncate_utf8(text, 256));
    return std::unexpected(invalid_date_error(std::string(base::truncate_scalars(valid, 64))));
  };
  if (text.size() > 512) return fail();
  const std::string clean = strip_comments(text);
  if (auto iso = iso_reading(base::trim_white_space(clean))) return *iso;
  if (auto words = word_reading(clean)) return *words;
  return fail();
}

std::string format_mail_date(const DateTime& dt) {
  const int32_t off = clamp_offset(dt.offset_min);
  const CivilDateTime c = datetime_to_civil(dt.unix, off);
  const int32_t a = off < 0 ? -off : off;
  return fmt::format("{}, {:02} {} {} {:02}:{:02}:{:02} {}{:02}{:02}", kWeekdays[c.weekday], c.day,
                     kMonths[c.month - 1], year_text(c.year), c.hour, c.minute, c.second,
                     off < 0 ? '-' : '+', a / 60, a % 60);
}

std::string format_iso_datetime(const DateTime& dt) {
  const int32_t off = clamp_offset(dt.offset_min);
  const CivilDateTime c = datetime_to_civil(dt.unix, off);
  std::string out = fmt::format("{}-{:02}-{:02}T{:02}:{:02}:{:02}", year_text(c.year), c.month,
                                c.day, c.hour, c.minute, c.second);
  if (off == 0) return out + "Z";
  const int32_t a = off < 0 ? -off : off;
  return out + fmt::format("{}{:02}:{:02}", off < 0 ? '-' : '+', a / 60, a % 60);
}

DateTime now_datetime(const base::Clock& clock) {
  return DateTime{base::now_unix_seconds_1970_to_9999(clock), 0};
}

}  // namespace qm::mime
