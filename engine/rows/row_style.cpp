#include "engine/rows/row_style.h"

#include "base/unicode.h"
#include "base/utf8.h"
#include "engine/state/custom_filter.h"
#include "mime/mail_date.h"

namespace qm::engine {
namespace {

constexpr size_t kExpiryScanBytes = 65536;

bool matches(const Session& session, const ViewClock& clock, const FormatRule& rule,
             const model::MailItem& item, bool unread) {
  if (rule.kind == "unread") return unread;
  if (rule.kind == "custom") {
    return rule.condition != CustomFilter{} && custom_filter_matches(rule.condition, session, item);
  }
  if (rule.kind == "overdue") {
    const auto* flag = std::get_if<model::FlagFlagged>(&item.flag);
    return flag != nullptr && flag->due && clock.local_day(flag->due->unix) < clock.today();
  }
  if (rule.kind == "expired") {
    const std::optional<base::DateTime> expiry = expiry_date(item);
    return expiry && clock.now.unix >= expiry->unix;
  }
  return false;
}

}  // namespace

RowStyle format_rule_style(const Session& session, const ViewClock& clock,
                           const std::vector<FormatRule>& rules, const model::MailItem& item,
                           bool unread) {
  RowStyle style;
  for (const FormatRule& rule : rules) {
    if (!rule.on || !matches(session, clock, rule, item, unread)) continue;
    style.bold = style.bold || rule.font.bold;
    style.italic = style.italic || rule.font.italic;
    style.underline = style.underline || rule.font.underline;
    style.strike = style.strike || rule.font.strike;
    if (!rule.font.color.empty()) style.color = rule.font.color;
  }
  return style;
}

RowStyle format_rule_style(const Session& session, const std::vector<FormatRule>& rules,
                           const model::MailItem& item, bool unread) {
  return format_rule_style(session, view_clock(session), rules, item, unread);
}

std::optional<base::DateTime> expiry_date(const model::MailItem& item) {
  if (!item.raw) return std::nullopt;
  const std::string text =
      base::to_valid_utf8(std::string_view(*item.raw).substr(0, kExpiryScanBytes));
  std::optional<std::string> value;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::string_view line = std::string_view(text).substr(pos, end - pos);
    if (!last && line.ends_with('\r')) line.remove_suffix(1);
    pos = end + 1;
    if (base::trim_white_space(line).empty()) break;
    if (value) {
      if (line.front() != ' ' && line.front() != '\t') break;
      value->append(" ").append(base::trim_white_space(line));
    } else {
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string_view name = base::trim_white_space(line.substr(0, colon));
      if (base::equals_ignore_ascii_case(name, "expires") ||
          base::equals_ignore_ascii_case(name, "expiry-date")) {
        value = std::string(base::trim_white_space(line.substr(colon + 1)));
      }
    }
    if (last) break;
  }
  if (!value) return std::nullopt;
  auto date = mime::parse_mail_date(*value);
  if (!date) return std::nullopt;
  return *date;
}

}  // namespace qm::engine
