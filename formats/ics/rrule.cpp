#include "formats/ics/rrule.h"

#include <algorithm>
#include <limits>

#include "base/unicode.h"
#include "formats/text/text_bytes.h"

namespace qm::formats {
namespace {

constexpr std::string_view kWeekdayCodes[7] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
constexpr size_t kMaxPieces = 64;
constexpr size_t kMaxListItems = 400;

std::optional<Weekday> parse_weekday(std::string_view text) {
  const std::string code = base::ascii_upper(base::trim_white_space(text));
  for (Weekday day = 0; day < 7; ++day) {
    if (code == kWeekdayCodes[day]) return day;
  }
  return std::nullopt;
}

// Decimal digits only, at most `max`.
// One optional "+" then digits: an unsigned 32-bit number.
std::optional<uint32_t> parse_plus_u32(std::string_view text) {
  const auto value = parse_unsigned_decimal(text, std::numeric_limits<uint32_t>::max());
  if (!value) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

// Any number of "+", an optional "-", digits: a signed 32-bit number.
std::optional<int32_t> parse_list_signed(std::string_view text) {
  while (text.starts_with('+')) text.remove_prefix(1);
  bool negative = false;
  if (text.starts_with('-')) {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.starts_with('+')) return std::nullopt;  // "+" only before a sign, not after
  const auto magnitude = parse_unsigned_decimal(
      text, negative ? uint64_t{1} << 31 : uint64_t{std::numeric_limits<int32_t>::max()});
  if (!magnitude) return std::nullopt;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(*magnitude)
                                       : static_cast<int64_t>(*magnitude));
}

std::optional<int32_t> parse_list_number(std::string_view text, int32_t limit) {
  const auto value = parse_list_signed(text);
  if (!value || *value == 0 || *value > limit || *value < -limit) return std::nullopt;
  return value;
}

std::string bad_list_value(std::string_view item) {
  return "bad list value `" + take_chars(item, 32) + "`";
}

// Splits a list value into trimmed non-empty items, at most kMaxListItems.
std::vector<std::string_view> list_items(std::string_view value) {
  std::vector<std::string_view> items;
  size_t start = 0;
  while (items.size() < kMaxListItems) {
    const size_t comma = value.find(',', start);
    const std::string_view item = base::trim_white_space(value.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (!item.empty()) items.push_back(item);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return items;
}

template <typename T, typename Parse>
std::expected<std::vector<T>, std::string> parse_list(std::string_view value, Parse parse) {
  std::vector<T> out;
  for (const std::string_view item : list_items(value)) {
    const std::optional<T> parsed = parse(item);
    if (!parsed) return std::unexpected(bad_list_value(item));
    if (std::find(out.begin(), out.end(), *parsed) == out.end()) out.push_back(*parsed);
  }
  return out;
}

std::optional<WeekdayNum> parse_by_day_item(std::string_view item) {
  if (item.size() < 2) return std::nullopt;
  const auto day = parse_weekday(item.substr(item.size() - 2));
  if (!day) return std::nullopt;
  const std::string_view ordinal_text = item.substr(0, item.size() - 2);
  int32_t ordinal = 0;
  if (!ordinal_text.empty() && ordinal_text != "+") {
    const auto value = parse_list_signed(ordinal_text);
    if (!value || *value > 53 || *value < -53) return std::nullopt;
    ordinal = *value;
  }
  return WeekdayNum{ordinal, *day};
}

std::string join_numbers(const auto& list) {
  std::string out;
  for (const auto value : list) {
    if (!out.empty()) out += ',';
    out += std::to_string(static_cast<int64_t>(value));
  }
  return out;
}

}  // namespace

std::string_view weekday_code(Weekday day) {
  return kWeekdayCodes[day % 7];
}

std::expected<RecurrenceRule, std::string> parse_rrule(std::string_view text) {
  text = base::trim_white_space(text);
  while (text.starts_with("RRULE:")) text.remove_prefix(6);
  RecurrenceRule rule;
  bool has_freq = false;
  size_t start = 0;
  for (size_t piece_index = 0; piece_index < kMaxPieces && start <= text.size(); ++piece_index) {
    const size_t semicolon = text.find(';', start);
    const std::string_view piece = text.substr(
        start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start);
    start = semicolon == std::string_view::npos ? text.size() + 1 : semicolon + 1;
    const size_t equals = piece.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string name = base::ascii_upper(base::trim_white_space(piece.substr(0, equals)));
    const std::string_view value = base::trim_white_space(piece.substr(equals + 1));
    if (name == "FREQ") {
      const std::string upper = base::ascii_upper(value);
      if (upper == "DAILY") {
        rule.freq = Frequency::Daily;
      } else if (upper == "WEEKLY") {
        rule.freq = Frequency::Weekly;
      } else if (upper == "MONTHLY") {
        rule.freq = Frequency::Monthly;
      } else if (upper == "YEARLY") {
        rule.freq = Frequency::Yearly;
      } else if (upper == "SECONDLY" || upper == "MINUTELY" || upper == "HOURLY") {
        return std::unexpected("FREQ=" + std::string(value) + " is not supported");
      } else {
        return std::unexpected("unknown FREQ `" + take_chars(value, 16) + "`");
      }
      has_freq = true;
    } else if (name == "INTERVAL") {
      const auto interval = parse_plus_u32(value);
      if (!interval) return std::unexpected("bad INTERVAL");
      rule.interval = std::clamp<uint32_t>(*interval, 1, 10000);
    } else if (name == "COUNT") {
      const auto count = parse_plus_u32(value);
      if (!count) return std::unexpected("bad COUNT");
      rule.count = *count;
    } else if (name == "UNTIL") {
      const auto until = parse_ics_time(value, std::nullopt, std::nullopt);
      if (!until) return std::unexpected("bad UNTIL");
      rule.until = RuleUntil{until->kind, until->seconds};
    } else if (name == "WKST") {
      const auto day = parse_weekday(value);
      if (!day) return std::unexpected("bad WKST");
      rule.wkst = *day;
    } else if (name == "BYDAY") {
      auto list = parse_list<WeekdayNum>(value, parse_by_day_item);
      if (!list) return std::unexpected(list.error());
      rule.by_day = std::move(*list);
    } else if (name == "BYMONTHDAY" || name == "BYYEARDAY" || name == "BYWEEKNO" ||
               name == "BYSETPOS") {
      const int32_t limit = name == "BYMONTHDAY" ? 31 : name == "BYWEEKNO" ? 53 : 366;
      auto list = parse_list<int32_t>(
          value, [limit](std::string_view item) { return parse_list_number(item, limit); });
      if (!list) return std::unexpected(list.error());
      (name == "BYMONTHDAY"  ? rule.by_month_day
       : name == "BYYEARDAY" ? rule.by_year_day
       : name == "BYWEEKNO"  ? rule.by_week_no
                             : rule.by_set_pos) = std::move(*list);
    } else if (name == "BYMONTH") {
      auto list = parse_list<uint8_t>(value, [](std::string_view item) -> std::optional<uint8_t> {
        const auto month = parse_plus_u32(item);
        if (!month || *month < 1 || *month > 12) return std::nullopt;
        return static_cast<uint8_t>(*month);
      });
      if (!list) return std::unexpected(list.error());
      rule.by_month = std::move(*list);
    }
  }
  if (!has_freq) return std::unexpected("missing FREQ");
  return rule;
}

std::string format_rrule(const RecurrenceRule& rule) {
  static constexpr std::string_view kFreq[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
  std::string out = "FREQ=" + std::string(kFreq[static_cast<int>(rule.freq)]);
  if (rule.interval >= 2) out += ";INTERVAL=" + std::to_string(rule.interval);
  if (rule.count) out += ";COUNT=" + std::to_string(*rule.count);
  if (rule.until) {
    out += ";UNTIL=";
    const std::string stamp = format_ics_datetime(rule.until->seconds);
    switch (rule.until->kind) {
      case IcsTime::Kind::Date:
        out += stamp.substr(0, 8);
        break;
      case IcsTime::Kind::Local:
        out += stamp;
        break;
      case IcsTime::Kind::Utc:
        out += stamp + "Z";
        break;
    }
  }
  if (!rule.by_day.empty()) {
    out += ";BYDAY=";
    for (size_t i = 0; i < rule.by_day.size(); ++i) {
      if (i > 0) out += ',';
      if (rule.by_day[i].ordinal != 0) out += std::to_string(rule.by_day[i].ordinal);
      out += weekday_code(rule.by_day[i].weekday);
    }
  }
  const auto part = [&out](std::string_view name, const auto& list) {
    if (!list.empty()) out += ";" + std::string(name) + "=" + join_numbers(list);
  };
  part("BYMONTHDAY", rule.by_month_day);
  part("BYMONTH", rule.by_month);
  part("BYYEARDAY", rule.by_year_day);
  part("BYWEEKNO", rule.by_week_no);
  part("BYSETPOS", rule.by_set_pos);
  if (rule.wkst != 0) out += ";WKST=" + std::string(weekday_code(rule.wkst));
  return out;
}

}  // namespace qm::formats
