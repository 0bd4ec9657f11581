#pragma once

// Conditional format rules of a mail view: which messages a rule picks out and the font
// their rows get.
//
//   FormatRule {"name": "", "on": false, "kind": "", "condition": CustomFilter,
//               "font": RuleFont}
//   RuleFont   {"bold": false, "italic": false, "underline": false, "strike": false,
//               "color": ""}
//
// Every member may be missing (default); none may be null; the array forms list the
// members in this order and may end early.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "base/record.h"
#include "engine/state/custom_filter.h"

namespace qm::engine {

struct RuleFont {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  std::string color;  // "#rrggbb", or empty for the list's own colour

  friend bool operator==(const RuleFont&, const RuleFont&) = default;
};

struct FormatRule {
  std::string name;
  bool on = false;
  std::string kind;  // "unread", "overdue", "expired" or "custom"
  CustomFilter condition;
  RuleFont font;

  friend bool operator==(const FormatRule&, const FormatRule&) = default;
};

inline constexpr size_t kMaxFormatRules = 32;

std::expected<FormatRule, std::string> read_format_rule(const base::JsonValue& value);
// From JSON text holding one rule; the error carries its line and column.
std::expected<FormatRule, std::string> read_format_rule_map(std::string_view text);
std::expected<RuleFont, std::string> read_rule_font(const base::JsonValue& value);
// The rule as compact text with every member in order.
std::string write_format_rule_fields(const FormatRule& rule);

// "Unread messages" (bold), "Overdue messages" (#c42b1c), "Expired messages" (strike,
// #8a8886), all on: the rules of a view without a list of its own.
std::vector<FormatRule> default_format_rules();

// The rule as it is stored: name trimmed, without control characters, cut to 64
// characters and "Untitled" when empty; condition normalised; a colour other than "#"
// and six hex digits made empty, else lower-cased. None when the kind is not one of the
// four.
std::optional<FormatRule> normalise_format_rule(FormatRule rule);

// The checks of the view command on its `rules` argument (not null): a list of at most 32
// rules that read and have one of the four kinds, each normalised. None when the result
// equals the built-in rules (the view then keeps no list). Errors: "`rules` must be a
// list", "a view has at most 32 rules", "a rule needs a name, a kind and a font", "a
// rule's kind is unread, overdue, expired or custom".
std::expected<std::optional<std::vector<FormatRule>>, std::string> checked_format_rules(
    const base::JsonValue& rules);

}  // namespace qm::engine

namespace qm::base {
template <>
const StoredType& stored_type<engine::RuleFont>();
template <>
const StoredType& stored_type<engine::FormatRule>();
}  // namespace qm::base
