#pragma once

// Mail rules: conditions that must all hold, actions, and exceptions of which none
// may hold. Variant order is the stored order.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/ids.h"
#include "model/mail_item.h"

namespace qm::model {

namespace cond {
using Texts = std::vector<std::string>;
#define QM_TEXTS_CONDITION(Name)                                \
  struct Name {                                                 \
    Texts texts;                                                \
    friend bool operator==(const Name&, const Name&) = default; \
  };
#define QM_TEXT_CONDITION(Name)                                 \
  struct Name {                                                 \
    std::string text;                                           \
    friend bool operator==(const Name&, const Name&) = default; \
  };
#define QM_EMPTY_CONDITION(Name)                                \
  struct Name {                                                 \
    friend bool operator==(const Name&, const Name&) = default; \
  };
QM_TEXTS_CONDITION(From)  // addresses, "name <address>" or fragments of either
QM_TEXTS_CONDITION(SubjectContains)
QM_TEXTS_CONDITION(BodyContains)
QM_TEXTS_CONDITION(SubjectOrBodyContains)
QM_TEXTS_CONDITION(HeaderContains)
QM_TEXTS_CONDITION(RecipientAddressContains)
QM_TEXTS_CONDITION(SenderAddressContains)
QM_TEXTS_CONDITION(SentTo)
QM_TEXT_CONDITION(ThroughAccount)  // the account's address, or its name without one
QM_EMPTY_CONDITION(SentOnlyToMe)
QM_EMPTY_CONDITION(MyNameInTo)
QM_EMPTY_CONDITION(MyNameInCc)
QM_EMPTY_CONDITION(MyNameInToOrCc)
QM_EMPTY_CONDITION(MyNameNotInTo)
struct MarkedImportance {
  Importance importance = Importance::Normal;
  friend bool operator==(const MarkedImportance&, const MarkedImportance&) = default;
};
struct MarkedSensitivity {
  Sensitivity sensitivity = Sensitivity::Normal;
  friend bool operator==(const MarkedSensitivity&, const MarkedSensitivity&) = default;
};
QM_EMPTY_CONDITION(FlaggedForAction)
QM_TEXT_CONDITION(AssignedToCategory)
QM_EMPTY_CONDITION(HasAttachment)
// Bounds in kilobytes, in either order.
struct SizeBetween {
  uint64_t low_kb = 0;
  uint64_t high_kb = 0;
  friend bool operator==(const SizeBetween&, const SizeBetween&) = default;
};
// Bounds in Unix seconds, in either order.
struct ReceivedBetween {
  int64_t from = 0;
  int64_t to = 0;
  friend bool operator==(const ReceivedBetween&, const ReceivedBetween&) = default;
};
QM_EMPTY_CONDITION(AutomaticReply)
QM_EMPTY_CONDITION(MeetingInvitationOrUpdate)
QM_TEXT_CONDITION(UsesForm)  // a message-class display name such as "Meeting Request"
QM_TEXT_CONDITION(FormType)  // a message-class prefix such as "IPM.Note"
QM_TEXTS_CONDITION(FromRssFeedWithText)
QM_EMPTY_CONDITION(FromAnyRssFeed)
QM_EMPTY_CONDITION(SuspectedJunk)
QM_EMPTY_CONDITION(SenderInContacts)
QM_EMPTY_CONDITION(OnThisComputerOnly)  // a marker: always holds
QM_EMPTY_CONDITION(AfterSending)        // a marker: the rule is for sent mail
#undef QM_TEXTS_CONDITION
#undef QM_TEXT_CONDITION
#undef QM_EMPTY_CONDITION
}  // namespace cond

using RuleCondition = std::variant<
    cond::From, cond::SubjectContains, cond::BodyContains, cond::SubjectOrBodyContains,
    cond::HeaderContains, cond::RecipientAddressContains, cond::SenderAddressContains, cond::SentTo,
    cond::ThroughAccount, cond::SentOnlyToMe, cond::MyNameInTo, cond::MyNameInCc,
    cond::MyNameInToOrCc, cond::MyNameNotInTo, cond::MarkedImportance, cond::MarkedSensitivity,
    cond::FlaggedForAction, cond::AssignedToCategory, cond::HasAttachment, cond::SizeBetween,
    cond::ReceivedBetween, cond::AutomaticReply, cond::MeetingInvitationOrUpdate, cond::UsesForm,
    cond::FormType, cond::FromRssFeedWithText, cond::FromAnyRssFeed, cond::SuspectedJunk,
    cond::SenderInContacts, cond::OnThisComputerOnly, cond::AfterSending>;

namespace act {
#define QM_TEXT_ACTION(Name)                                    \
  struct Name {                                                 \
    std::string text;                                           \
    friend bool operator==(const Name&, const Name&) = default; \
  };
#define QM_RECIPIENTS_ACTION(Name)                              \
  struct Name {                                                 \
    std::vector<std::string> recipients;                        \
    friend bool operator==(const Name&, const Name&) = default; \
  };
#define QM_FOLDER_ACTION(Name)                                  \
  struct Name {                                                 \
    FolderId folder = 0;                                        \
    friend bool operator==(const Name&, const Name&) = default; \
  };
#define QM_EMPTY_ACTION(Name)                                   \
  struct Name {                                                 \
    friend bool operator==(const Name&, const Name&) = default; \
  };
QM_TEXT_ACTION(NewItemAlert)  // the text shown in the New Item Alert window
QM_FOLDER_ACTION(MoveTo)
QM_FOLDER_ACTION(CopyTo)
QM_TEXT_ACTION(AssignCategory)
QM_EMPTY_ACTION(Delete)
QM_EMPTY_ACTION(PermanentlyDelete)
QM_RECIPIENTS_ACTION(ForwardTo)
QM_RECIPIENTS_ACTION(ForwardAsAttachment)
QM_RECIPIENTS_ACTION(RedirectTo)
QM_TEXT_ACTION(ReplyWithTemplate)
struct FlagForFollowUp {
  std::string label;
  uint32_t due_in_days = 0;  // 0 = today
  friend bool operator==(const FlagForFollowUp&, const FlagForFollowUp&) = default;
};
QM_EMPTY_ACTION(ClearFlag)
QM_EMPTY_ACTION(ClearCategories)
struct MarkImportance {
  Importance importance = Importance::Normal;
  friend bool operator==(const MarkImportance&, const MarkImportance&) = default;
};
QM_EMPTY_ACTION(Print)
QM_TEXT_ACTION(PlaySound)
QM_EMPTY_ACTION(MarkAsRead)
QM_EMPTY_ACTION(StopProcessingMoreRules)
QM_EMPTY_ACTION(DesktopAlert)
struct DeferDelivery {
  uint32_t minutes = 0;
  friend bool operator==(const DeferDelivery&, const DeferDelivery&) = default;
};
QM_RECIPIENTS_ACTION(CcTo)
struct MarkSensitivity {
  Sensitivity sensitivity = Sensitivity::Normal;
  friend bool operator==(const MarkSensitivity&, const MarkSensitivity&) = default;
};
QM_EMPTY_ACTION(NotifyWhenRead)
QM_EMPTY_ACTION(NotifyWhenDelivered)
QM_TEXT_ACTION(ServerReply)
#undef QM_TEXT_ACTION
#undef QM_RECIPIENTS_ACTION
#undef QM_FOLDER_ACTION
#undef QM_EMPTY_ACTION
}  // namespace act

using RuleAction =
    std::variant<act::NewItemAlert, act::MoveTo, act::CopyTo, act::AssignCategory, act::Delete,
                 act::PermanentlyDelete, act::ForwardTo, act::ForwardAsAttachment, act::RedirectTo,
                 act::ReplyWithTemplate, act::FlagForFollowUp, act::ClearFlag, act::ClearCategories,
                 act::MarkImportance, act::Print, act::PlaySound, act::MarkAsRead,
                 act::StopProcessingMoreRules, act::DesktopAlert, act::DeferDelivery, act::CcTo,
                 act::MarkSensitivity, act::NotifyWhenRead, act::NotifyWhenDelivered,
                 act::ServerReply>;

struct Rule {
  uint64_t id = 0;
  std::string name;
  bool enabled = true;
  std::vector<RuleCondition> conditions;  // all must hold
  std::vector<RuleAction> actions;
  std::vector<RuleCondition> exceptions;  // none may hold

  friend bool operator==(const Rule&, const Rule&) = default;
};

// The rule with every AfterSending marker removed and, for a rule on sent mail, one
// put first.
Rule set_after_sending(Rule rule, bool for_sent_mail);

// The rule with its ThroughAccount conditions replaced by one for `account`
// (trimmed), placed right after AfterSending when the rule has it, else first.
Rule rule_with_account(const Rule& rule, std::string_view account);

// Whether an action or condition of the rule (not an exception) only this program
// can carry out.
bool is_client_only(const Rule& rule);

// The name under which rule lists show a rule: its name, plus "  (client-only)" for
// a client-only rule.
std::string client_only_note(const Rule& rule);

}  // namespace qm::model
