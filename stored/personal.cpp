#include "stored/personal.h"

#include "stored/common.h"
#include "stored/document.h"
#include "stored/enums.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::Category>() {
  using model::Category;
  static const Record<Category> type("Category", {
                                                     field<&Category::name>("name"),
                                                     field<&Category::color>("color"),
                                                     field<&Category::shortcut>("shortcut"),
                                                 });
  return type;
}

template <>
const StoredType& stored_type<model::QuickStepAction>() {
  namespace q = model::qs;
  static const Variant<model::QuickStepAction> type(
      "QuickStepAction", {
                             newtype<&q::MoveTo::folder>("MoveTo"),
                             newtype<&q::CopyTo::folder>("CopyTo"),
                             unit("Delete"),
                             unit("PermanentlyDelete"),
                             unit("MarkRead"),
                             unit("MarkUnread"),
                             newtype<&q::SetImportance::importance>("SetImportance"),
                             newtype<&q::Categorize::category>("Categorize"),
                             unit("ClearCategories"),
                             newtype<&q::Flag::choice>("Flag"),
                             unit("ClearFlag"),
                             unit("MarkComplete"),
                             newtype<&q::NewMessageTo::recipients>("NewMessageTo"),
                             newtype<&q::Forward::recipients>("Forward"),
                             unit("Reply"),
                             unit("ReplyAll"),
                             unit("NewMeeting"),
                         });
  return type;
}

template <>
const StoredType& stored_type<model::QuickStep>() {
  using model::QuickStep;
  static const Record<QuickStep> type("QuickStep", {
                                                       field<&QuickStep::id>("id"),
                                                       field<&QuickStep::name>("name"),
                                                       field<&QuickStep::actions>("actions"),
                                                       field<&QuickStep::shortcut>("shortcut"),
                                                       field<&QuickStep::tooltip>("tooltip"),
                                                   });
  return type;
}

template <>
const StoredType& stored_type<model::Signature>() {
  using model::Signature;
  static const Record<Signature> type("Signature",
                                      {
                                          field<&Signature::name>("name"),
                                          field<&Signature::body>("body"),
                                          field<&Signature::default_new>("default_new"),
                                          field<&Signature::default_reply>("default_reply"),
                                      },
                                      kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<model::AccountSignatures>() {
  using model::AccountSignatures;
  static const Record<AccountSignatures> type(
      "AccountSignatures",
      {
          field<&AccountSignatures::account>("account"),
          field<&AccountSignatures::new_messages>("new_messages"),
          field<&AccountSignatures::replies>("replies"),
      },
      kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<model::RecentRecipient>() {
  using model::RecentRecipient;
  static const Record<RecentRecipient> type("RecentRecipient",
                                            {
                                                field<&RecentRecipient::name>("name"),
                                                field<&RecentRecipient::address>("address"),
                                                field<&RecentRecipient::last_used>("last_used"),
                                                field<&RecentRecipient::uses>("uses"),
                                            },
                                            kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base
