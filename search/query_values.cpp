#include "search/query_values.h"

#include <array>

#include "base/date_time.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::search {

namespace {

bool all_ascii_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// 1 to 9 ASCII digits.
std::optional<uint32_t> small_number(std::string_view s) {
  if (s.size() > 9 || !all_ascii_digits(s)) return std::nullopt;
  uint32_t n = 0;
  for (char c : s) n = n * 10 + static_cast<uint32_t>(c - '0');
  return n;
}

std::vector<std::string_view> split_any(std::string_view s, std::string_view separators) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || separators.find(s[i]) != std::string_view::npos) {
      pieces.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

constexpr std::array<std::string_view, 12> kNamedDateWords = {
    "today",      "yesterday",  "tomorrow",   "this week", "last week", "next week",
    "this month", "last month", "next month", "this year", "last year", "next year"};

std::optional<DateUnit> date_unit_word(std::string_view w) {
  if (w == "day" || w == "days") return DateUnit::Day;
  if (w == "week" || w == "weeks") return DateUnit::Week;
  if (w == "month" || w == "months") return DateUnit::Month;
  if (w == "year" || w == "years") return DateUnit::Year;
  return std::nullopt;
}

// A leading comparison: ">=", "<=", then one of "<", "=", ">"; empty when none.
std::string_view leading_operator(std::string_view s) {
  if (s.starts_with(">=") || s.starts_with("<=")) return s.substr(0, 2);
  if (!s.empty() && (s[0] == '<' || s[0] == '=' || s[0] == '>')) return s.substr(0, 1);
  return {};
}

uint64_t saturating_mul(uint64_t a, uint64_t b) {
  uint64_t r;
  return __builtin_mul_overflow(a, b, &r) ? UINT64_MAX : r;
}
uint64_t saturating_add(uint64_t a, uint64_t b) {
  uint64_t r;
  return __builtin_add_overflow(a, b, &r) ? UINT64_MAX : r;
}

}  // namespace

std::string normalize_value(std::string_view text) {
  std::string joined;
  joined.reserve(text.size());
  bool pending_space = false;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t c = base::decode_utf8(text, pos);
    if (base::is_white_space(c)) {
      pending_space = !joined.empty();
      continue;
    }
    if (pending_space) joined += ' ';
    pending_space = false;
    joined.append(text.substr(start, pos - start));
  }
  return base::to_lower(joined);
}

std::optional<bool> parse_flag_word(std::string_view text) {
  const std::string t = base::ascii_lower(text);
  if (t == "1" || t == "on" || t == "yes" || t == "true") return true;
  if (t == "0" || t == "off" || t == "no" || t == "false") return false;
  return std::nullopt;
}

std::optional<uint8_t> parse_importance_word(std::string_view text) {
  const std::string t = normalize_value(text);
  if (t == "low") return 0;
  if (t == "normal") return 1;
  if (t == "high") return 2;
  return std::nullopt;
}

std::optional<ItemKind> parse_kind_word(std::string_view text) {
  const std::string t = normalize_value(text);
  for (std::string_view w : {"mail", "email", "emails", "message", "messages"}) {
    if (t == w) return ItemKind::Mail;
  }
  for (std::string_view w :
       {"event", "meeting", "meetings", "calendar", "appointment", "appointments"}) {
    if (t == w) return ItemKind::Appointment;
  }
  for (std::string_view w : {"contact", "contacts", "person", "people"}) {
    if (t == w) return ItemKind::Contact;
  }
  for (std::string_view w : {"task", "tasks", "todo"}) {
    if (t == w) return ItemKind::Task;
  }
  for (std::string_view w : {"note", "notes"}) {
    if (t == w) return ItemKind::Note;
  }
  return std::nullopt;
}

std::optional<DateValue> parse_date_value(std::string_view text) {
  const std::string t = normalize_value(text);
  for (size_t i = 0; i < kNamedDateWords.size(); ++i) {
    if (t == kNamedDateWords[i]) return DateValue{static_cast<NamedDate>(i)};
  }
  const auto words = split_any(t, " ");
  if (words.size() == 3 && words[2] == "ago") {
    const auto count = small_number(words[0]);
    const auto unit = date_unit_word(words[1]);
    if (!count || !unit) return std::nullopt;
    return DateValue{AgoDate{*unit, std::min(*count, kMaxAgoCount)}};
  }
  const auto pieces = split_any(t, "-/.");
  if (pieces.size() != 3) return std::nullopt;
  std::optional<uint32_t> year, month, day;
  if (pieces[0].size() == 4 && all_ascii_digits(pieces[0])) {
    year = small_number(pieces[0]);
    month = small_number(pieces[1]);
    day = small_number(pieces[2]);
  } else {
    year = small_number(pieces[2]);
    month = small_number(pieces[0]);
    day = small_number(pieces[1]);
    if (year && pieces[2].size() <= 2) *year += 2000;
  }
  if (!year || !month || !day || *year > 9999 || *month > 255 || *day > 255) return std::nullopt;
  const auto number =
      base::days_from_civil(*year, static_cast<uint8_t>(*month), static_cast<uint8_t>(*day));
  if (!number) return std::nullopt;
  return DateValue{AbsoluteDate{*number}};
}

std::optional<DateRange> parse_date_range(std::string_view text) {
  const std::string_view t = base::trim_white_space(text);
  DateRange range;
  if (const size_t dots = t.find(".."); dots != std::string_view::npos) {
    const std::string_view left = base::trim_white_space(t.substr(0, dots));
    const std::string_view right = base::trim_white_space(t.substr(dots + 2));
    if (left.empty() && right.empty()) return std::nullopt;
    if (!left.empty()) {
      const auto v = parse_date_value(left);
      if (!v) return std::nullopt;
      range.start = *v;
      range.start_bound = DateBound::Inclusive;
    }
    if (!right.empty()) {
      const auto v = parse_date_value(right);
      if (!v) return std::nullopt;
      range.end = *v;
      range.end_bound = DateBound::Inclusive;
    }
    return range;
  }
  const std::string_view op = leading_operator(t);
  const auto v = parse_date_value(t.substr(op.size()));
  if (!v) return std::nullopt;
  if (op.empty() || op == "=") {
    range = {*v, DateBound::Inclusive, *v, DateBound::Inclusive};
  } else if (op == ">=") {
    range.start = *v;
    range.start_bound = DateBound::Inclusive;
  } else if (op == ">") {
    range.start = *v;
    range.start_bound = DateBound::Exclusive;
  } else if (op == "<=") {
    range.end = *v;
    range.end_bound = DateBound::Inclusive;
  } else {
    range.end = *v;
    range.end_bound = DateBound::Exclusive;
  }
  return range;
}

std::optional<uint64_t> parse_size(std::string_view text) {
  const std::string t = base::ascii_lower(base::trim_white_space(text));
  size_t n = 0;
  while (n < t.size() && ((t[n] >= '0' && t[n] <= '9') || t[n] == '.')) ++n;
  const std::string_view number = std::string_view(t).substr(0, n);
  const std::string_view unit_text = base::trim_white_space(std::string_view(t).substr(n));
  uint64_t unit;
  if (unit_text.empty() || unit_text == "b" || unit_text == "bytes") {
    unit = 1;
  } else if (unit_text == "k" || unit_text == "kb") {
    unit = 1024;
  } else if (unit_text == "m" || unit_text == "mb") {
    unit = 1048576;
  } else if (unit_text == "g" || unit_text == "gb") {
    unit = 1073741824;
  } else {
    return std::nullopt;
  }
  if (number.empty() || number.size() > 24 || number == ".") return std::nullopt;
  const size_t dot = number.find('.');
  if (dot != std::string_view::npos && number.find('.', dot + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view whole = number.substr(0, dot);
  uint64_t value = 0;
  for (char c : whole) {
    if (__builtin_mul_overflow(value, 10, &value) ||
        __builtin_add_overflow(value, static_cast<uint64_t>(c - '0'), &value)) {
      return std::nullopt;
    }
  }
  uint64_t size = saturating_mul(value, unit);
  if (dot != std::string_view::npos) {
    const std::string_view fraction = number.substr(dot + 1, 3);
    if (!fraction.empty()) {
      uint64_t f = 0;
      uint64_t scale = 1;
      for (char c : fraction) {
        f = f * 10 + static_cast<uint64_t>(c - '0');
        scale *= 10;
      }
      size = saturating_add(size, saturating_mul(f, unit) / scale);
    }
  }
  return size;
}

std::optional<SizeMatch> parse_size_match(std::string_view text) {
  std::string s;
  for (char c : normalize_value(text)) {
    if (c != ' ') s += c;
  }
  constexpr std::array<std::string_view, 6> kWords = {"tiny",  "small",     "medium",
                                                      "large", "verylarge", "huge"};
  for (size_t i = 0; i < kWords.size(); ++i) {
    if (s == kWords[i]) return SizeMatch{static_cast<SizeCategory>(i)};
  }
  if (const size_t dots = s.find(".."); dots != std::string::npos) {
    const std::string_view left = std::string_view(s).substr(0, dots);
    const std::string_view right = std::string_view(s).substr(dots + 2);
    if (left.empty() && right.empty()) return std::nullopt;
    SizeBetween between;
    if (!left.empty()) {
      between.min = parse_size(left);
      if (!between.min) return std::nullopt;
    }
    if (!right.empty()) {
      between.max = parse_size(right);
      if (!between.max) return std::nullopt;
    }
    return SizeMatch{between};
  }
  const std::string_view op = leading_operator(s);
  const auto n = parse_size(std::string_view(s).substr(op.size()));
  if (!n) return std::nullopt;
  SizeBetween between;
  if (op.empty() || op == "=" || op == ">=") {
    between.min = *n;
  } else if (op == ">") {
    between.min = saturating_add(*n, 1);
  } else if (op == "<=") {
    between.max = *n;
  } else if (*n > 0) {
    between.max = *n - 1;
  } else {
    between = {1, 0};
  }
  return SizeMatch{between};
}

SizeRange size_category_range(SizeCategory category) {
  switch (category) {
    case SizeCategory::Tiny:
      return {0, 10239};
    case SizeCategory::Small:
      return {10240, 25599};
    case SizeCategory::Medium:
      return {25600, 102399};
    case SizeCategory::Large:
      return {102400, 511999};
    case SizeCategory::VeryLarge:
      return {512000, 1048575};
    case SizeCategory::Huge:
      break;
  }
  return {1048576, UINT64_MAX};
}

std::optional<ExpiryMatch> parse_expiry(std::string_view text) {
  const std::string t = base::to_lower(base::trim_white_space(text));
  if (t == "yes" || t == "any" || t == "true") return ExpiryMatch{ExpiryKind::AnyExpiry, {}};
  if (t == "no" || t == "none" || t == "never" || t == "false") {
    return ExpiryMatch{ExpiryKind::NoExpiry, {}};
  }
  if (t == "soon" || t == "expiringsoon") return ExpiryMatch{ExpiryKind::Soon, {}};
  if (t == "past" || t == "expired") return ExpiryMatch{ExpiryKind::Past, {}};
  const auto range = parse_date_range(t);
  if (!range) return std::nullopt;
  return ExpiryMatch{ExpiryKind::Range, *range};
}

namespace {

// The part of a value after its last "<", ">", "=", "." (and space, when asked).
std::string_view after_last_of(std::string_view s, std::string_view marks) {
  const size_t at = s.find_last_of(marks);
  return at == std::string_view::npos ? s : s.substr(at + 1);
}

bool is_unit_word(std::string_view w) {
  return date_unit_word(w).has_value();
}

bool is_query_word_break(char32_t c) {
  return base::is_white_space(c) || c == U'"' || c == U'(' || c == U')';
}

}  // namespace

std::string join_date_words(const std::u32string& input, size_t& pos, std::string value) {
  for (int step = 0; step < 6; ++step) {
    const std::string last = base::ascii_lower(after_last_of(value, "<>=. "));
    if (last.empty()) break;
    std::vector<std::string_view> followers;
    if (last == "this" || last == "last" || last == "next") {
      followers = {"week", "month", "year"};
    } else if (all_ascii_digits(last)) {
      followers = {"day", "days", "week", "weeks", "month", "months", "year", "years"};
    } else if (is_unit_word(last) && value.find(' ') != std::string::npos) {
      const auto pieces = split_any(value, " ");
      const std::string_view before = after_last_of(pieces[pieces.size() - 2], "<>=.");
      if (!all_ascii_digits(before)) break;
      followers = {"ago"};
    } else {
      break;
    }
    size_t at = pos;
    while (at < input.size() && base::is_white_space(input[at])) ++at;
    std::string word;
    size_t end = at;
    for (; end < input.size() && !is_query_word_break(input[end]); ++end) {
      base::append_utf8(word, input[end]);
    }
    const std::string head = base::ascii_lower(std::string_view(word).substr(0, word.find("..")));
    bool follows = false;
    for (std::string_view f : followers) follows = follows || head == f;
    if (!follows) break;
    pos = end;
    value += ' ';
    value += word;
  }
  return value;
}

}  // namespace qm::search
