#include "model/rule_match.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/utf8.h"
#include "model/header_text.h"
#include "model/message_class.h"
#include "model/overloaded.h"

namespace qm::model {
namespace {

bool is_plain_address(std::string_view text) {
  const size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == text.size()) return false;
  if (text.find('@', at + 1) != std::string_view::npos) return false;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = base::decode_utf8(text, pos);
    if (c == '<' || c == '>' || base::is_white_space(c)) return false;
  }
  return true;
}

// The entry's address part: the text inside its last "<…>", or the whole entry.
std::string_view entry_candidate(std::string_view entry) {
  const size_t lt = entry.rfind('<');
  const size_t gt = entry.rfind('>');
  if (lt != std::string_view::npos && gt != std::string_view::npos && lt < gt)
    return base::trim_white_space(entry.substr(lt + 1, gt - lt - 1));
  return entry;
}

bool any_address(const std::vector<mime::Mailbox>& list, auto&& test) {
  return std::any_of(list.begin(), list.end(), test);
}

bool own_in(const MatchIdentity& identity, const std::vector<mime::Mailbox>& list) {
  return any_address(list,
                     [&](const mime::Mailbox& a) { return is_identity_address(identity, a.addr); });
}

bool is_contact(const MatchContext& context, const std::optional<mime::Mailbox>& address) {
  if (!address) return false;
  const std::string_view addr = base::trim_white_space(address->addr);
  if (addr.empty()) return false;
  return std::any_of(context.contact_addresses.begin(), context.contact_addresses.end(),
                     [&](const std::string& c) {
                       return base::equals_ignore_ascii_case(base::trim_white_space(c), addr);
                     });
}

uint64_t size_in_kb(uint64_t bytes) {
  if (bytes == 0) return 1;
  return bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
}

bool is_after_sending(const RuleCondition& c) {
  return std::holds_alternative<cond::AfterSending>(c);
}

}  // namespace

bool text_contains_any(std::string_view text, const std::vector<std::string>& words) {
  std::optional<std::string> lowered;  // made only once a word needs it
  for (const std::string& word : words) {
    const std::string_view trimmed = base::trim_white_space(word);
    if (trimmed.empty()) continue;
    if (!lowered) lowered = base::to_lower(text);
    if (lowered->find(base::to_lower(trimmed)) != std::string::npos) return true;
  }
  return false;
}

bool is_identity_address(const MatchIdentity& identity, std::string_view address) {
  address = base::trim_white_space(address);
  if (address.empty()) return false;
  return std::any_of(identity.own_addresses.begin(), identity.own_addresses.end(),
                     [&](const std::string& own) {
                       return base::equals_ignore_ascii_case(base::trim_white_space(own), address);
                     });
}

bool address_matches_entry(const mime::Mailbox& address, const std::vector<std::string>& entries) {
  std::optional<std::string> display;  // lower-cased "name <addr>", made when needed
  for (const std::string& raw_entry : entries) {
    const std::string_view entry = base::trim_white_space(raw_entry);
    if (entry.empty()) continue;
    const std::string_view candidate = entry_candidate(entry);
    if (is_plain_address(candidate)) {
      if (base::equals_ignore_ascii_case(candidate, base::trim_white_space(address.addr)))
        return true;
      continue;
    }
    if (!display) display = base::to_lower(mime::display_mailbox(address));
    if (display->find(base::to_lower(entry)) != std::string::npos) return true;
  }
  return false;
}

bool rule_condition_matches(const RuleCondition& condition, const MailItem& item,
                            const MatchIdentity& identity, const MatchContext& context) {
  const auto subject_has = [&](const cond::Texts& words) {
    return text_contains_any(item.subject, words);
  };
  const auto body_has = [&](const cond::Texts& words) {
    return text_contains_any(body_plain_text(item), words);
  };
  const auto addr_has = [](const mime::Mailbox& a, const cond::Texts& words) {
    return text_contains_any(a.addr, words);
  };
  return std::visit(
      Overloaded{
          [&](const cond::From& c) {
            return (item.from && address_matches_entry(*item.from, c.texts)) ||
                   (item.sender && address_matches_entry(*item.sender, c.texts));
          },
          [&](const cond::SubjectContains& c) { return subject_has(c.texts); },
          [&](const cond::BodyContains& c) { return body_has(c.texts); },
          [&](const cond::SubjectOrBodyContains& c) {
            return subject_has(c.texts) || body_has(c.texts);
          },
          [&](const cond::HeaderContains& c) {
            return text_contains_any(header_text(item), c.texts);
          },
          [&](const cond::RecipientAddressContains& c) {
            const auto test = [&](const mime::Mailbox& a) { return addr_has(a, c.texts); };
            return any_address(item.to, test) || any_address(item.cc, test) ||
                   any_address(item.bcc, test);
          },
          [&](const cond::SenderAddressContains& c) {
            return (item.from && addr_has(*item.from, c.texts)) ||
                   (item.sender && addr_has(*item.sender, c.texts));
          },
          [&](const cond::SentTo& c) {
            const auto test = [&](const mime::Mailbox& a) {
              return address_matches_entry(a, c.texts);
            };
            return any_address(item.to, test) || any_address(item.cc, test);
          },
          [&](const cond::ThroughAccount& c) {
            const std::string_view text = base::trim_white_space(c.text);
            return !text.empty() && base::equals_ignore_ascii_case(
                                        text, base::trim_white_space(identity.account_address));
          },
          [&](const cond::SentOnlyToMe&) {
            return item.cc.empty() && item.to.size() == 1 &&
                   is_identity_address(identity, item.to.front().addr);
          },
          [&](const cond::MyNameInTo&) { return own_in(identity, item.to); },
          [&](const cond::MyNameInCc&) { return own_in(identity, item.cc); },
          [&](const cond::MyNameInToOrCc&) {
            return own_in(identity, item.to) || own_in(identity, item.cc);
          },
          [&](const cond::MyNameNotInTo&) { return !own_in(identity, item.to); },
          [&](const cond::MarkedImportance& c) { return item.importance == c.importance; },
          [&](const cond::MarkedSensitivity& c) { return item.sensitivity == c.sensitivity; },
          [&](const cond::FlaggedForAction&) {
            return std::holds_alternative<FlagState::Flagged>(item.flag);
          },
          [&](const cond::AssignedToCategory& c) {
            const std::string wanted = base::to_lower(base::trim_white_space(c.text));
            if (wanted.empty()) return false;
            return std::any_of(item.categories.begin(), item.categories.end(),
                               [&](const std::string& category) {
                                 return base::to_lower(base::trim_white_space(category)) == wanted;
                               });
          },
          [&](const cond::HasAttachment&) {
            return std::any_of(item.attachments.begin(), item.attachments.end(),
                               [](const AttachmentMeta& a) { return !a.is_inline; });
          },
          [&](const cond::SizeBetween& c) {
            const uint64_t kb = size_in_kb(item.size);
            return kb >= std::min(c.low_kb, c.high_kb) && kb <= std::max(c.low_kb, c.high_kb);
          },
          [&](const cond::ReceivedBetween& c) {
            const int64_t t = item.received.unix;
            return t >= std::min(c.from, c.to) && t <= std::max(c.from, c.to);
          },
          [&](const cond::AutomaticReply&) { return is_automatic_reply(item); },
          [&](const cond::MeetingInvitationOrUpdate&) {
            return message_class(item).starts_with("IPM.Schedule.Meeting");
          },
          [&](const cond::UsesForm& c) {
            const std::string_view text = base::trim_white_space(c.text);
            return !text.empty() &&
                   base::equals_ignore_ascii_case(text, class_display_name(message_class(item)));
          },
          [&](const cond::FormType& c) {
            const std::string prefix = base::ascii_lower(base::trim_white_space(c.text));
            return !prefix.empty() && base::ascii_lower(message_class(item)).starts_with(prefix);
          },
          [&](const cond::FromRssFeedWithText& c) {
            return context.feed_folder && text_contains_any(*context.feed_folder, c.texts);
          },
          [&](const cond::FromAnyRssFeed&) { return context.feed_folder.has_value(); },
          [&](const cond::SuspectedJunk&) { return context.folder_role == FolderRole::JunkEmail; },
          [&](const cond::SenderInContacts&) {
            return is_contact(context, item.from) || is_contact(context, item.sender);
          },
          [&](const cond::OnThisComputerOnly&) { return true; },
          [&](const cond::AfterSending&) { return true; },
      },
      condition);
}

bool rule_matches(const Rule& rule, const MailItem& item, const MatchIdentity& identity) {
  const MatchContext none;
  for (const RuleCondition& c : rule.conditions) {
    if (!rule_condition_matches(c, item, identity, none)) return false;
  }
  for (const RuleCondition& c : rule.exceptions) {
    if (is_after_sending(c)) continue;
    if (rule_condition_matches(c, item, identity, none)) return false;
  }
  return true;
}

}  // namespace qm::model
