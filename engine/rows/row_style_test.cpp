#include "engine/rows/row_style.h"

#include <gtest/gtest.h>

#include "engine/testing/view_samples.h"

namespace qm::engine {
namespace {

using namespace testing;

model::MailItem overdue_unread() {
  model::MailItem m = message(kInbox, "s", kNoon);
  m.read = false;
  model::FlagFlagged flag;
  flag.due = base::DateTime{kNoon - kDay, 0};
  m.flag = flag;
  return m;
}

TEST(RowStyle, DefaultRulesAddUpAndLaterColoursWin) {
  Session s = view_session();
  const std::vector<FormatRule> rules = default_format_rules();
  model::MailItem m = overdue_unread();
  EXPECT_EQ(format_rule_style(s, rules, m, true), (RowStyle{true, false, false, false, "#c42b1c"}));
  m.raw = "Subject: s\r\nEXPIRES: Wed, 15 Jan 2025\r\n 12:00:00 +0000\r\n\r\nbody";
  EXPECT_EQ(format_rule_style(s, rules, m, true), (RowStyle{true, false, false, true, "#8a8886"}));
  s.clock = base::DateTime{kNoon - 1, 0};  // a second before the expiry
  EXPECT_EQ(format_rule_style(s, rules, m, false).strike, false);
}

TEST(RowStyle, RulesOffEmptyCustomAndNotYetOverdue) {
  Session s = view_session();
  std::vector<FormatRule> rules = default_format_rules();
  for (FormatRule& rule : rules) rule.on = false;
  FormatRule custom;
  custom.on = true;
  custom.kind = "custom";
  custom.font.italic = true;
  rules.push_back(custom);  // the empty condition matches nothing
  model::MailItem m = overdue_unread();
  EXPECT_EQ(format_rule_style(s, rules, m, true), RowStyle{});
  rules.back().condition.read = "unread";
  EXPECT_TRUE(format_rule_style(s, rules, m, true).italic);

  const std::vector<FormatRule> defaults = default_format_rules();
  model::FlagFlagged later_today;
  later_today.due = base::DateTime{kNoon + 3600, 0};
  m.flag = later_today;
  EXPECT_FALSE(format_rule_style(s, defaults, m, false).color);
  m.flag = model::FlagComplete{};
  EXPECT_FALSE(format_rule_style(s, defaults, m, false).color);
}

TEST(ExpiryDate, ReadsOnlyTheFirstHeaderOfTheHeaderBlock) {
  struct Case {
    std::optional<std::string> raw;
    std::optional<int64_t> unix;
  };
  for (const Case& c : {
           Case{std::nullopt, std::nullopt},
           Case{"Expiry-Date: Wed, 15 Jan 2025 12:00:00 +0000\n", kNoon},
           Case{"Subject: x\r\n\r\nExpires: Wed, 15 Jan 2025 12:00:00 +0000\r\n", std::nullopt},
           Case{"Expires: soon\r\n", std::nullopt},
           Case{"Expires: Wed, 15 Jan 2025 12:00:00 +0000\r\nExpires: Thu, 16 Jan 2025 "
                "12:00:00 +0000\r\n",
                kNoon},
           Case{"no colon line\r\nexpires:\tWed, 15 Jan 2025\r\n\t12:00:00 +0000", kNoon},
       }) {
    model::MailItem m;
    m.raw = c.raw;
    const auto date = expiry_date(m);
    EXPECT_EQ(date ? std::optional(date->unix) : std::nullopt, c.unix) << c.raw.value_or("-");
  }
}

}  // namespace
}  // namespace qm::engine
