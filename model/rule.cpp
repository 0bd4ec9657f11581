#include "model/rule.h"

#include <algorithm>

#include "base/unicode.h"

namespace qm::model {
namespace {

bool is_after_sending(const RuleCondition& c) {
  return std::holds_alternative<cond::AfterSending>(c);
}

bool is_client_only_action(const RuleAction& a) {
  return std::holds_alternative<act::NewItemAlert>(a) ||
         std::holds_alternative<act::ReplyWithTemplate>(a) ||
         std::holds_alternative<act::Print>(a) || std::holds_alternative<act::PlaySound>(a) ||
         std::holds_alternative<act::DesktopAlert>(a) ||
         std::holds_alternative<act::DeferDelivery>(a);
}

}  // namespace

Rule set_after_sending(Rule rule, bool for_sent_mail) {
  std::erase_if(rule.conditions, is_after_sending);
  if (for_sent_mail) rule.conditions.insert(rule.conditions.begin(), cond::AfterSending{});
  return rule;
}

Rule rule_with_account(const Rule& rule, std::string_view account) {
  Rule out = rule;
  std::erase_if(out.conditions, [](const RuleCondition& c) {
    return std::holds_alternative<cond::ThroughAccount>(c);
  });
  const bool after_sending =
      std::any_of(out.conditions.begin(), out.conditions.end(), is_after_sending);
  out.conditions.insert(out.conditions.begin() + (after_sending ? 1 : 0),
                        cond::ThroughAccount{std::string(base::trim_white_space(account))});
  return out;
}

bool is_client_only(const Rule& rule) {
  return std::any_of(rule.actions.begin(), rule.actions.end(), is_client_only_action) ||
         std::any_of(rule.conditions.begin(), rule.conditions.end(), [](const RuleCondition& c) {
           return std::holds_alternative<cond::OnThisComputerOnly>(c);
         });
}

std::string client_only_note(const Rule& rule) {
  return is_client_only(rule) ? rule.name + "  (client-only)" : rule.name;
}

}  // namespace qm::model
