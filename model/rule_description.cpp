#include "model/rule_description.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/unicode.h"
#include "base/utf8.h"
#include "model/date_text.h"
#include "model/overloaded.h"

namespace qm::model {
namespace {

constexpr size_t kServerReplyExcerptChars = 40;

std::string join_trimmed(const std::vector<std::string>& entries, std::string_view separator,
                         std::string_view fallback) {
  std::string out;
  for (const std::string& entry : entries) {
    const std::string_view trimmed = base::trim_white_space(entry);
    if (trimmed.empty()) continue;
    if (!out.empty()) out += separator;
    out += trimmed;
  }
  return out.empty() ? std::string(fallback) : out;
}

std::string value_or(std::string_view text, std::string_view fallback) {
  const std::string_view trimmed = base::trim_white_space(text);
  return std::string(trimmed.empty() ? fallback : trimmed);
}

std::string_view importance_word(Importance importance) {
  switch (importance) {
    case Importance::Low:
      return "low";
    case Importance::Normal:
      return "normal";
    case Importance::High:
      return "high";
  }
  return "normal";
}

std::string_view sensitivity_word(Sensitivity sensitivity) {
  switch (sensitivity) {
    case Sensitivity::Normal:
      return "normal";
    case Sensitivity::Personal:
      return "personal";
    case Sensitivity::Private:
      return "private";
    case Sensitivity::Confidential:
      return "confidential";
  }
  return "normal";
}

std::string utc_date(int64_t unix) {
  return format_date_short(base::DateTime{unix, 0}, 0);
}

std::string server_reply_text(std::string_view reply) {
  const std::string_view text = base::trim_white_space(reply);
  if (text.empty()) return "have server reply using a specific message";
  const size_t lf = text.find('\n');
  std::string_view first = text.substr(0, lf);
  if (lf != std::string_view::npos && first.ends_with('\r')) first.remove_suffix(1);
  std::string excerpt;
  if (lf == std::string_view::npos && base::count_scalars(first) <= kServerReplyExcerptChars) {
    excerpt = first;
  } else {
    excerpt = base::truncate_scalars(first, kServerReplyExcerptChars);
    excerpt += "\u2026";
  }
  return fmt::format("have server reply using \"{}\"", excerpt);
}

std::string exception_clause(const std::string& text) {
  if (text.starts_with("where ")) return text;
  if (text.starts_with("which ")) return "if it " + text.substr(6);
  return "if " + text;
}

}  // namespace

std::string join_words(const std::vector<std::string>& words, std::string_view fallback) {
  return join_trimmed(words, " or ", fallback);
}

std::string join_addresses(const std::vector<std::string>& entries) {
  return join_trimmed(entries, "; ", "people or public group");
}

std::string describe_rule_condition(const RuleCondition& condition) {
  constexpr std::string_view kWords = "specific words";
  return std::visit(
      Overloaded{
          [](const cond::From& c) { return "from " + join_addresses(c.texts); },
          [&](const cond::SubjectContains& c) {
            return fmt::format("with {} in the subject", join_words(c.texts, kWords));
          },
          [&](const cond::BodyContains& c) {
            return fmt::format("with {} in the body", join_words(c.texts, kWords));
          },
          [&](const cond::SubjectOrBodyContains& c) {
            return fmt::format("with {} in the subject or body", join_words(c.texts, kWords));
          },
          [&](const cond::HeaderContains& c) {
            return fmt::format("with {} in the message header", join_words(c.texts, kWords));
          },
          [&](const cond::RecipientAddressContains& c) {
            return fmt::format("with {} in the recipient's address", join_words(c.texts, kWords));
          },
          [&](const cond::SenderAddressContains& c) {
            return fmt::format("with {} in the sender's address", join_words(c.texts, kWords));
          },
          [](const cond::SentTo& c) { return "sent to " + join_addresses(c.texts); },
          [](const cond::ThroughAccount& c) {
            return fmt::format("through the {} account", value_or(c.text, "specified"));
          },
          [](const cond::SentOnlyToMe&) { return std::string("sent only to me"); },
          [](const cond::MyNameInTo&) { return std::string("where my name is in the To box"); },
          [](const cond::MyNameInCc&) { return std::string("where my name is in the Cc box"); },
          [](const cond::MyNameInToOrCc&) {
            return std::string("where my name is in the To or Cc box");
          },
          [](const cond::MyNameNotInTo&) {
            return std::string("where my name is not in the To box");
          },
          [](const cond::MarkedImportance& c) {
            return fmt::format("marked as {} importance", importance_word(c.importance));
          },
          [](const cond::MarkedSensitivity& c) {
            return fmt::format("marked as {} sensitivity", sensitivity_word(c.sensitivity));
          },
          [](const cond::FlaggedForAction&) { return std::string("flagged for any action"); },
          [](const cond::AssignedToCategory& c) {
            return fmt::format("assigned to {} category", value_or(c.text, "the chosen"));
          },
          [](const cond::HasAttachment&) { return std::string("which has an attachment"); },
          [](const cond::SizeBetween& c) {
            return fmt::format("with a size between {} KB and {} KB", std::min(c.low_kb, c.high_kb),
                               std::max(c.low_kb, c.high_kb));
          },
          [](const cond::ReceivedBetween& c) {
            return fmt::format("received between {} and {}", utc_date(std::min(c.from, c.to)),
                               utc_date(std::max(c.from, c.to)));
          },
          [](const cond::AutomaticReply&) { return std::string("which is an automatic reply"); },
          [](const cond::MeetingInvitationOrUpdate&) {
            return std::string("which is a meeting invitation or update");
          },
          [](const cond::UsesForm& c) {
            return fmt::format("uses the {} form", value_or(c.text, "form name"));
          },
          [](const cond::FormType& c) {
            return fmt::format("of the {} form type", value_or(c.text, "specific"));
          },
          [](const cond::FromRssFeedWithText& c) {
            return fmt::format("from RSS Feeds with {} in the title",
                               join_words(c.texts, "specified text"));
          },
          [](const cond::FromAnyRssFeed&) { return std::string("from any RSS Feed"); },
          [](const cond::SuspectedJunk&) {
            return std::string("suspected to be junk or from Junk Senders");
          },
          [](const cond::SenderInContacts&) { return std::string("sender is in my Contacts"); },
          [](const cond::OnThisComputerOnly&) { return std::string("on this computer only"); },
          [](const cond::AfterSending&) { return std::string("after I send the message"); },
      },
      condition);
}

std::string describe_rule_action(const RuleAction& action, const FolderNameLookup& folder_name) {
  return std::visit(
      Overloaded{
          [](const act::NewItemAlert& a) {
            return fmt::format("display {} in the New Item Alert window",
                               value_or(a.text, "a specific message"));
          },
          [&](const act::MoveTo& a) {
            return fmt::format("move it to the {} folder", folder_name(a.folder));
          },
          [&](const act::CopyTo& a) {
            return fmt::format("move a copy to the {} folder", folder_name(a.folder));
          },
          [](const act::AssignCategory& a) {
            return fmt::format("assign it to the {} category", value_or(a.text, "category"));
          },
          [](const act::Delete&) { return std::string("delete it"); },
          [](const act::PermanentlyDelete&) { return std::string("permanently delete it"); },
          [](const act::ForwardTo& a) { return "forward it to " + join_addresses(a.recipients); },
          [](const act::ForwardAsAttachment& a) {
            return fmt::format("forward it to {} as an attachment", join_addresses(a.recipients));
          },
          [](const act::RedirectTo& a) { return "redirect it to " + join_addresses(a.recipients); },
          [](const act::ReplyWithTemplate& a) {
            return "reply using " + value_or(a.text, "a specific template");
          },
          [](const act::FlagForFollowUp& a) {
            const std::string label = value_or(a.label, "Follow up");
            if (a.due_in_days == 0) return fmt::format("flag message for {} today", label);
            if (a.due_in_days == 1) return fmt::format("flag message for {} in 1 day", label);
            return fmt::format("flag message for {} in {} days", label, a.due_in_days);
          },
          [](const act::ClearFlag&) { return std::string("clear the Message Flag"); },
          [](const act::ClearCategories&) { return std::string("clear message's categories"); },
          [](const act::MarkImportance& a) {
            return fmt::format("mark it as {} importance", importance_word(a.importance));
          },
          [](const act::Print&) { return std::string("print it"); },
          [](const act::PlaySound& a) { return "play " + value_or(a.text, "a sound"); },
          [](const act::MarkAsRead&) { return std::string("mark it as read"); },
          [](const act::StopProcessingMoreRules&) {
            return std::string("stop processing more rules");
          },
          [](const act::DesktopAlert&) { return std::string("display a Desktop Alert"); },
          [](const act::DeferDelivery& a) {
            if (a.minutes == 1) return std::string("defer delivery by 1 minute");
            return fmt::format("defer delivery by {} minutes", a.minutes);
          },
          [](const act::CcTo& a) {
            return fmt::format("Cc the message to {}", join_addresses(a.recipients));
          },
          [](const act::MarkSensitivity& a) {
            return fmt::format("mark it as {}", sensitivity_word(a.sensitivity));
          },
          [](const act::NotifyWhenRead&) { return std::string("notify me when it is read"); },
          [](const act::NotifyWhenDelivered&) {
            return std::string("notify me when it is delivered");
          },
          [](const act::ServerReply& a) { return server_reply_text(a.text); },
      },
      action);
}

std::vector<std::string> rule_description_text(const Rule& rule,
                                               const FolderNameLookup& folder_name) {
  const auto is_marker = [](const RuleCondition& c) {
    return std::holds_alternative<cond::AfterSending>(c);
  };
  std::vector<std::string> lines;
  lines.push_back(std::any_of(rule.conditions.begin(), rule.conditions.end(), is_marker)
                      ? "Apply this rule after I send the message"
                      : "Apply this rule after the message arrives");
  bool first = true;
  for (const RuleCondition& c : rule.conditions) {
    if (is_marker(c)) continue;
    lines.push_back(first ? describe_rule_condition(c) : "and " + describe_rule_condition(c));
    first = false;
  }
  first = true;
  for (const RuleAction& a : rule.actions) {
    const std::string text = describe_rule_action(a, folder_name);
    lines.push_back(first ? text : "and " + text);
    first = false;
  }
  first = true;
  for (const RuleCondition& c : rule.exceptions) {
    if (is_marker(c)) continue;
    const std::string clause = exception_clause(describe_rule_condition(c));
    lines.push_back(first ? "except " + clause : "or except " + clause);
    first = false;
  }
  return lines;
}

}  // namespace qm::model
