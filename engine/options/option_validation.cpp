#include "engine/options/option_validation.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "base/json_value_writer.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "engine/json_forms.h"

namespace qm::engine {

namespace {

using base::JsonArray;
using base::JsonValue;

constexpr size_t kMaxListEntryChars = 1024;

std::unexpected<std::string> refused(const OptionRow& row, std::string_view expectation) {
  return std::unexpected(fmt::format("`{}` takes {}", row.key, expectation));
}

// Whether the text holds a character of the C0 or C1 control ranges.
bool has_control(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (base::is_control(base::decode_utf8(text, pos))) return true;
  }
  return false;
}

// An optional sign and at least one ASCII digit, within signed 64 bits.
std::optional<int64_t> parse_decimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (!negative) return static_cast<int64_t>(magnitude);
  return magnitude == uint64_t{1} << 63 ? std::numeric_limits<int64_t>::min()
                                        : -static_cast<int64_t>(magnitude);
}

std::optional<int64_t> integer_of(const JsonValue& value) {
  if (const auto n = value.as_i64(); n && value.kind() != base::JsonKind::Float) return n;
  if (value.kind() == base::JsonKind::Float) {
    const double d = *value.as_f64();
    if (std::fabs(d) < 1e15 && d == std::trunc(d)) return static_cast<int64_t>(d);
    return std::nullopt;
  }
  if (const std::string* text = value.as_string()) {
    return parse_decimal(base::trim_white_space(*text));
  }
  return std::nullopt;
}

// Unsigned decimal of one or two ASCII digits.
std::optional<int> one_or_two_digits(std::string_view text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string format_time(int minutes) {
  return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

std::expected<JsonValue, std::string> validate_bool(const OptionRow& row, const JsonValue& value) {
  if (value.as_bool()) return value;
  if (const std::string* text = value.as_string()) {
    if (base::equals_ignore_ascii_case(*text, "on") ||
        base::equals_ignore_ascii_case(*text, "true"))
      return JsonValue(true);
    if (base::equals_ignore_ascii_case(*text, "off") ||
        base::equals_ignore_ascii_case(*text, "false"))
      return JsonValue(false);
  }
  return refused(row, "true/false");
}

std::expected<JsonValue, std::string> validate_int(const OptionRow& row, const IntOption& kind,
                                                   const JsonValue& value) {
  const std::optional<int64_t> n = integer_of(value);
  if (n && *n >= kind.min && *n <= kind.max) return JsonValue(*n);
  return refused(row, fmt::format("a whole number from {} to {}", kind.min, kind.max));
}

std::expected<JsonValue, std::string> validate_choice(const OptionRow& row,
                                                      const ChoiceOption& kind,
                                                      const JsonValue& value) {
  if (const auto index = match_choice(kind.choices, value)) {
    return JsonValue(kind.choices[*index].value);
  }
  std::vector<std::string_view> values;
  for (const OptionChoice& c : kind.choices) values.push_back(c.value);
  return refused(row, fmt::format("one of {}", fmt::join(values, ", ")));
}

std::expected<JsonValue, std::string> validate_text(const OptionRow& row, const TextOption& kind,
                                                    const JsonValue& value) {
  const std::string* text = value.as_string();
  if (text == nullptr) return refused(row, "a string");
  if (base::count_scalars(*text) > kind.max_chars || has_control(*text)) {
    return refused(row, fmt::format("a single line of at most {} characters", kind.max_chars));
  }
  return value;
}

std::expected<JsonValue, std::string> validate_time(const OptionRow& row, const JsonValue& value) {
  if (const std::string* text = value.as_string()) {
    if (const auto minutes = parse_time_of_day(*text)) return JsonValue(format_time(*minutes));
  }
  return refused(row, "a time of day like \"08:00\"");
}

std::expected<JsonValue, std::string> validate_time_range(const OptionRow& row,
                                                          const JsonValue& value) {
  if (const std::string* text = value.as_string()) {
    const size_t dash = text->find('-');
    if (dash != std::string::npos) {
      const auto start = parse_time_of_day(std::string_view(*text).substr(0, dash));
      const auto end = parse_time_of_day(std::string_view(*text).substr(dash + 1));
      if (start && end && *start < *end) {
        return JsonValue(format_time(*start) + "-" + format_time(*end));
      }
    }
  }
  return refused(row, "a range like \"08:00-17:00\" (start before end)");
}

std::expected<JsonValue, std::string> validate_days(const OptionRow& row, const JsonValue& value) {
  JsonArray pieces;
  if (const std::string* text = value.as_string()) {
    pieces = split_option_list(*text);
  } else if (const JsonArray* array = value.as_array()) {
    pieces = *array;
  } else {
    return refused(row, "a list of weekdays");
  }
  const std::span<const OptionChoice> weekdays = weekday_choices();
  if (pieces.size() > weekdays.size()) return refused(row, "at most seven weekdays");
  std::array<bool, 7> chosen{};
  for (const JsonValue& piece : pieces) {
    const auto index = match_choice(weekdays, piece);
    if (!index) return refused(row, "weekdays (sun, mon, \u2026, sat)");
    chosen[*index] = true;
  }
  JsonArray days;
  for (size_t i = 0; i < weekdays.size(); ++i) {
    if (chosen[i]) days.emplace_back(weekdays[i].value);
  }
  if (days.empty()) return refused(row, "at least one weekday");
  return JsonValue(std::move(days));
}

std::expected<JsonValue, std::string> validate_list(const OptionRow& row, const ListOption& kind,
                                                    const JsonValue& value) {
  const JsonArray* array = value.as_array();
  if (array == nullptr) return refused(row, "a list of strings");
  if (array->size() > kind.max_entries) {
    return refused(row, fmt::format("at most {} entries", kind.max_entries));
  }
  JsonArray kept;
  for (const JsonValue& element : *array) {
    const std::string* text = element.as_string();
    if (text == nullptr) return refused(row, "a list of strings");
    const std::string_view entry = base::trim_white_space(*text);
    if (base::count_scalars(entry) > kMaxListEntryChars || has_control(entry)) {
      return refused(row, "entries of at most 1024 characters on one line");
    }
    if (entry.empty()) continue;
    const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const JsonValue& k) {
      return base::equals_ignore_ascii_case(*k.as_string(), entry);
    });
    if (!repeated) kept.emplace_back(entry);
  }
  return JsonValue(std::move(kept));
}

std::expected<JsonValue, std::string> validate_object(const OptionRow& row,
                                                      const ObjectOption& kind,
                                                      const JsonValue& value) {
  if (value.as_object() == nullptr) return refused(row, "an object");
  const auto compact = base::to_json(value);
  if (!compact || compact->size() > kind.max_bytes) {
    return refused(row, fmt::format("an object of at most {} bytes", kind.max_bytes));
  }
  return value;
}

}  // namespace

std::optional<size_t> match_choice(std::span<const OptionChoice> choices, const JsonValue& value) {
  if (const auto index = value.as_u64()) {
    if (*index < choices.size()) return static_cast<size_t>(*index);
    return std::nullopt;
  }
  const std::string* text = value.as_string();
  if (text == nullptr) return std::nullopt;
  const std::string_view wanted = base::trim_white_space(*text);
  for (size_t i = 0; i < choices.size(); ++i) {
    if (base::equals_ignore_ascii_case(wanted, choices[i].value) ||
        base::equals_ignore_ascii_case(wanted, choices[i].label)) {
      return i;
    }
  }
  return std::nullopt;
}

std::optional<int> parse_time_of_day(std::string_view text) {
  std::string lower = base::ascii_lower(base::trim_white_space(text));
  std::string_view rest = lower;
  std::optional<bool> pm;
  if (rest.size() >= 2 && (rest.ends_with("am") || rest.ends_with("pm"))) {
    pm = rest.ends_with("pm");
    rest = base::trim_white_space(rest.substr(0, rest.size() - 2));
  }
  const size_t colon = rest.find(':');
  const auto hours = one_or_two_digits(rest.substr(0, colon));
  const auto minutes = colon == std::string_view::npos ? std::optional<int>(0)
                                                       : one_or_two_digits(rest.substr(colon + 1));
  if (!hours || !minutes || *minutes >= 60) return std::nullopt;
  if (!pm) {
    if (*hours > 23) return std::nullopt;
    return *hours * 60 + *minutes;
  }
  if (*hours < 1 || *hours > 12) return std::nullopt;
  const int hour24 = (*hours % 12) + (*pm ? 12 : 0);
  return hour24 * 60 + *minutes;
}

std::expected<JsonValue, std::string> validate_option_value(const OptionRow& row,
                                                            const JsonValue& value) {
  return std::visit(
      [&](const auto& kind) -> std::expected<JsonValue, std::string> {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, BoolOption>) return validate_bool(row, value);
        if constexpr (std::is_same_v<Kind, IntOption>) return validate_int(row, kind, value);
        if constexpr (std::is_same_v<Kind, ChoiceOption>) return validate_choice(row, kind, value);
        if constexpr (std::is_same_v<Kind, TextOption>) return validate_text(row, kind, value);
        if constexpr (std::is_same_v<Kind, TimeOption>) return validate_time(row, value);
        if constexpr (std::is_same_v<Kind, TimeRangeOption>) return validate_time_range(row, value);
        if constexpr (std::is_same_v<Kind, DaysOption>) return validate_days(row, value);
        if constexpr (std::is_same_v<Kind, ListOption>) return validate_list(row, kind, value);
        if constexpr (std::is_same_v<Kind, ObjectOption>) return validate_object(row, kind, value);
      },
      row.kind);
}

}  // namespace qm::engine
