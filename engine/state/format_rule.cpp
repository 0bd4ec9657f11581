#include "engine/state/format_rule.h"

#include "base/unicode.h"
#include "engine/state/clean_text.h"
#include "engine/state/value_form.h"

namespace qm::base {

using engine::FormatRule;
using engine::RuleFont;

template <>
const StoredType& stored_type<RuleFont>() {
  static const Record<RuleFont> type("RuleFont",
                                     {
                                         field<&RuleFont::bold>("bold"),
                                         field<&RuleFont::italic>("italic"),
                                         field<&RuleFont::underline>("underline"),
                                         field<&RuleFont::strike>("strike"),
                                         field<&RuleFont::color>("color"),
                                     },
                                     kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<FormatRule>() {
  static const Record<FormatRule> type("FormatRule",
                                       {
                                           field<&FormatRule::name>("name"),
                                           field<&FormatRule::on>("on"),
                                           field<&FormatRule::kind>("kind"),
                                           field<&FormatRule::condition>("condition"),
                                           field<&FormatRule::font>("font"),
                                       },
                                       kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base

namespace qm::engine {
namespace {

constexpr size_t kMaxRuleNameChars = 64;

bool is_rule_kind(std::string_view kind) {
  return kind == "unread" || kind == "overdue" || kind == "expired" || kind == "custom";
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string clean_color(std::string_view color) {
  color = base::trim_white_space(color);
  if (color.size() != 7 || color[0] != '#') return {};
  for (char c : color.substr(1)) {
    if (!is_hex_digit(c)) return {};
  }
  return base::ascii_lower(color);
}

FormatRule built_in(std::string name, std::string kind, RuleFont font) {
  FormatRule rule;
  rule.name = std::move(name);
  rule.on = true;
  rule.kind = std::move(kind);
  rule.font = std::move(font);
  return rule;
}

}  // namespace

std::expected<FormatRule, std::string> read_format_rule(const base::JsonValue& value) {
  return state::from_value<FormatRule>(value);
}

std::expected<FormatRule, std::string> read_format_rule_map(std::string_view text) {
  return state::from_text<FormatRule>(text);
}

std::expected<RuleFont, std::string> read_rule_font(const base::JsonValue& value) {
  return state::from_value<RuleFont>(value);
}

std::string write_format_rule_fields(const FormatRule& rule) {
  return state::text_of(rule);
}

std::vector<FormatRule> default_format_rules() {
  return {
      built_in("Unread messages", "unread", RuleFont{.bold = true, .color = ""}),
      built_in("Overdue messages", "overdue", RuleFont{.color = "#c42b1c"}),
      built_in("Expired messages", "expired", RuleFont{.strike = true, .color = "#8a8886"}),
  };
}

std::optional<FormatRule> normalise_format_rule(FormatRule rule) {
  if (!is_rule_kind(rule.kind)) return std::nullopt;
  rule.name = clean_text(rule.name, kMaxRuleNameChars);
  if (rule.name.empty()) rule.name = "Untitled";
  rule.condition = normalise_custom_filter(std::move(rule.condition));
  rule.font.color = clean_color(rule.font.color);
  return rule;
}

std::expected<std::optional<std::vector<FormatRule>>, std::string> checked_format_rules(
    const base::JsonValue& rules) {
  const base::JsonArray* list = rules.as_array();
  if (list == nullptr) return std::unexpected("`rules` must be a list");
  if (list->size() > kMaxFormatRules) return std::unexpected("a view has at most 32 rules");
  std::vector<FormatRule> out;
  for (const base::JsonValue& element : *list) {
    const base::JsonKind kind = element.kind();
    auto rule = kind == base::JsonKind::Object || kind == base::JsonKind::Array
                    ? read_format_rule(element)
                    : std::unexpected(std::string());
    if (!rule) return std::unexpected("a rule needs a name, a kind and a font");
    auto normal = normalise_format_rule(std::move(*rule));
    if (!normal) return std::unexpected("a rule's kind is unread, overdue, expired or custom");
    out.push_back(std::move(*normal));
  }
  if (out == default_format_rules()) return std::optional<std::vector<FormatRule>>();
  return std::optional<std::vector<FormatRule>>(std::move(out));
}

}  // namespace qm::engine
