#include "stored/rules.h"

#include "stored/enums.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::RuleCondition>() {
  namespace c = model::cond;
  static const Variant<model::RuleCondition> type(
      "RuleCondition",
      {
          newtype<&c::From::texts>("From"),
          newtype<&c::SubjectContains::texts>("SubjectContains"),
          newtype<&c::BodyContains::texts>("BodyContains"),
          newtype<&c::SubjectOrBodyContains::texts>("SubjectOrBodyContains"),
          newtype<&c::HeaderContains::texts>("HeaderContains"),
          newtype<&c::RecipientAddressContains::texts>("RecipientAddressContains"),
          newtype<&c::SenderAddressContains::texts>("SenderAddressContains"),
          newtype<&c::SentTo::texts>("SentTo"),
          newtype<&c::ThroughAccount::text>("ThroughAccount"),
          unit("SentOnlyToMe"),
          unit("MyNameInTo"),
          unit("MyNameInCc"),
          unit("MyNameInToOrCc"),
          unit("MyNameNotInTo"),
          newtype<&c::MarkedImportance::importance>("MarkedImportance"),
          newtype<&c::MarkedSensitivity::sensitivity>("MarkedSensitivity"),
          unit("FlaggedForAction"),
          newtype<&c::AssignedToCategory::text>("AssignedToCategory"),
          unit("HasAttachment"),
          tuple_variant<&c::SizeBetween::low_kb, &c::SizeBetween::high_kb>("SizeBetween"),
          tuple_variant<&c::ReceivedBetween::from, &c::ReceivedBetween::to>("ReceivedBetween"),
          unit("AutomaticReply"),
          unit("MeetingInvitationOrUpdate"),
          newtype<&c::UsesForm::text>("UsesForm"),
          newtype<&c::FormType::text>("FormType"),
          newtype<&c::FromRssFeedWithText::texts>("FromRssFeedWithText"),
          unit("FromAnyRssFeed"),
          unit("SuspectedJunk"),
          unit("SenderInContacts"),
          unit("OnThisComputerOnly"),
          unit("AfterSending"),
      });
  return type;
}

template <>
const StoredType& stored_type<model::RuleAction>() {
  namespace a = model::act;
  static const Variant<model::RuleAction> type(
      "RuleAction", {
                        newtype<&a::NewItemAlert::text>("NewItemAlert"),
                        newtype<&a::MoveTo::folder>("MoveTo"),
                        newtype<&a::CopyTo::folder>("CopyTo"),
                        newtype<&a::AssignCategory::text>("AssignCategory"),
                        unit("Delete"),
                        unit("PermanentlyDelete"),
                        newtype<&a::ForwardTo::recipients>("ForwardTo"),
                        newtype<&a::ForwardAsAttachment::recipients>("ForwardAsAttachment"),
                        newtype<&a::RedirectTo::recipients>("RedirectTo"),
                        newtype<&a::ReplyWithTemplate::text>("ReplyWithTemplate"),
                        tuple_variant<&a::FlagForFollowUp::label, &a::FlagForFollowUp::due_in_days>(
                            "FlagForFollowUp"),
                        unit("ClearFlag"),
                        unit("ClearCategories"),
                        newtype<&a::MarkImportance::importance>("MarkImportance"),
                        unit("Print"),
                        newtype<&a::PlaySound::text>("PlaySound"),
                        unit("MarkAsRead"),
                        unit("StopProcessingMoreRules"),
                        unit("DesktopAlert"),
                        newtype<&a::DeferDelivery::minutes>("DeferDelivery"),
                        newtype<&a::CcTo::recipients>("CcTo"),
                        newtype<&a::MarkSensitivity::sensitivity>("MarkSensitivity"),
                        unit("NotifyWhenRead"),
                        unit("NotifyWhenDelivered"),
                        newtype<&a::ServerReply::text>("ServerReply"),
                    });
  return type;
}

template <>
const StoredType& stored_type<model::Rule>() {
  using model::Rule;
  static const Record<Rule> type("Rule", {
                                             field<&Rule::id>("id"),
                                             field<&Rule::name>("name"),
                                             field<&Rule::enabled>("enabled"),
                                             field<&Rule::conditions>("conditions"),
                                             field<&Rule::actions>("actions"),
                                             field<&Rule::exceptions>("exceptions"),
                                         });
  return type;
}

}  // namespace qm::base
