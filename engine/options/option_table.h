#pragma once

// The option table: every option of the program with its page, group, label, value kind
// and default. Compiled in and never changed; the user's values are kept apart, as the
// values that differ from the defaults (option_values.h).

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace qm::engine {

// One choice of a choice option: the stored value and the label shown.
struct OptionChoice {
  std::string_view value;
  std::string_view label;
};

struct BoolOption {
  bool default_value = false;
};
struct IntOption {
  int64_t default_value = 0;
  int64_t min = 0;
  int64_t max = 0;
};
struct ChoiceOption {
  std::string_view default_value;
  std::span<const OptionChoice> choices;
};
struct TextOption {
  uint32_t max_chars = 0;
  std::string_view default_value;
};
struct TimeOption {  // a time of day, "08:00"
  std::string_view default_value;
};
struct TimeRangeOption {  // "08:00-17:00"
  std::string_view default_value;
};
struct DaysOption {  // weekday values ("mon") in weekday order
  std::span<const std::string_view> default_value;
};
struct ListOption {  // of texts; empty by default
  uint32_t max_entries = 0;
};
struct ObjectOption {  // a JSON object; empty by default
  uint64_t max_bytes = 0;
};

// The value kind of an option with its default and its bounds or choices.
using OptionKind = std::variant<BoolOption, IntOption, ChoiceOption, TextOption, TimeOption,
                                TimeRangeOption, DaysOption, ListOption, ObjectOption>;

// "bool", "int", "choice", "text", "time", "timeRange", "days", "list" or "object".
std::string_view option_kind_name(const OptionKind& kind);

// Whether a feature acts on the option.
enum class OptionEffect : uint8_t {
  Applied,        // a feature reads it and acts on it
  Exposed,        // kept and reported; nothing acts on it
  Stored,         // kept and reported; nothing acts on it
  NotApplicable,  // belongs to a feature the program does not have
};

// "Applied", "Exposed", "Stored" or "NotApplicable".
std::string_view option_effect_name(OptionEffect effect);

struct OptionRow {
  std::string_view key;    // dotted, unique: "mail.send.defaultImportance"
  std::string_view page;   // the options page that shows it: "mail"
  std::string_view group;  // the section of the page
  std::string_view label;
  OptionKind kind;
  OptionEffect effect = OptionEffect::Applied;
  bool view_held = false;  // the value lives in the session's view state
};

// Every row, in display order (page by page). Built once; safe to read from any thread.
std::span<const OptionRow> option_table();

// The row with exactly this key (case matters); null for a key the table does not hold.
const OptionRow* find_option_row(std::string_view key);

// The seven weekday choices, "sun" "Sunday" to "sat" "Saturday", as the first day of the
// week offers them; every list of weekdays is checked against them.
std::span<const OptionChoice> weekday_choices();

}  // namespace qm::engine
