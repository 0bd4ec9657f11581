#include "model/rule_description.h"

#include <gtest/gtest.h>

namespace qm::model {
namespace {

std::string folder_name(FolderId id) {
  return id == 7 ? "Archive" : "specified";
}

TEST(RuleDescription, Conditions) {
  const struct {
    RuleCondition condition;
    const char* want;
  } cases[] = {
      {cond::From{{" a@x.org ", "", "Bob <b@y.org>"}}, "from a@x.org; Bob <b@y.org>"},
      {cond::From{{" ", ""}}, "from people or public group"},
      {cond::SentTo{{}}, "sent to people or public group"},
      {cond::SubjectContains{{"cash", " prize "}}, "with cash or prize in the subject"},
      {cond::SubjectContains{{"  ", ""}}, "with specific words in the subject"},
      {cond::BodyContains{{}}, "with specific words in the body"},
      {cond::SubjectOrBodyContains{{"x"}}, "with x in the subject or body"},
      {cond::HeaderContains{{"x"}}, "with x in the message header"},
      {cond::RecipientAddressContains{{"x"}}, "with x in the recipient's address"},
      {cond::SenderAddressContains{{"x"}}, "with x in the sender's address"},
      {cond::ThroughAccount{" me@x.org "}, "through the me@x.org account"},
      {cond::ThroughAccount{" "}, "through the specified account"},
      {cond::SentOnlyToMe{}, "sent only to me"},
      {cond::MyNameInTo{}, "where my name is in the To box"},
      {cond::MyNameInCc{}, "where my name is in the Cc box"},
      {cond::MyNameInToOrCc{}, "where my name is in the To or Cc box"},
      {cond::MyNameNotInTo{}, "where my name is not in the To box"},
      {cond::MarkedImportance{Importance::High}, "marked as high importance"},
      {cond::MarkedSensitivity{Sensitivity::Confidential}, "marked as confidential sensitivity"},
      {cond::FlaggedForAction{}, "flagged for any action"},
      {cond::AssignedToCategory{""}, "assigned to the chosen category"},
      {cond::AssignedToCategory{"Red"}, "assigned to Red category"},
      {cond::HasAttachment{}, "which has an attachment"},
      {cond::SizeBetween{10, 5}, "with a size between 5 KB and 10 KB"},
      {cond::ReceivedBetween{1'735'776'000, -86400}, "received between 12/31/1969 and 1/2/2025"},
      {cond::AutomaticReply{}, "which is an automatic reply"},
      {cond::MeetingInvitationOrUpdate{}, "which is a meeting invitation or update"},
      {cond::UsesForm{""}, "uses the form name form"},
      {cond::FormType{" IPM.Note "}, "of the IPM.Note form type"},
      {cond::FormType{""}, "of the specific form type"},
      {cond::FromRssFeedWithText{{" "}}, "from RSS Feeds with specified text in the title"},
      {cond::FromAnyRssFeed{}, "from any RSS Feed"},
      {cond::SuspectedJunk{}, "suspected to be junk or from Junk Senders"},
      {cond::SenderInContacts{}, "sender is in my Contacts"},
      {cond::OnThisComputerOnly{}, "on this computer only"},
      {cond::AfterSending{}, "after I send the message"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe_rule_condition(c.condition), c.want);
}

TEST(RuleDescription, Actions) {
  const std::string forty(40, 'a');
  const struct {
    RuleAction action;
    std::string want;
  } cases[] = {
      {act::NewItemAlert{" "}, "display a specific message in the New Item Alert window"},
      {act::MoveTo{7}, "move it to the Archive folder"},
      {act::CopyTo{8}, "move a copy to the specified folder"},
      {act::AssignCategory{""}, "assign it to the category category"},
      {act::Delete{}, "delete it"},
      {act::PermanentlyDelete{}, "permanently delete it"},
      {act::ForwardTo{{"a@x", " b@y "}}, "forward it to a@x; b@y"},
      {act::ForwardAsAttachment{{}}, "forward it to people or public group as an attachment"},
      {act::RedirectTo{{"a@x"}}, "redirect it to a@x"},
      {act::ReplyWithTemplate{""}, "reply using a specific template"},
      {act::FlagForFollowUp{"", 2}, "flag message for Follow up in 2 days"},
      {act::FlagForFollowUp{"Call", 1}, "flag message for Call in 1 day"},
      {act::FlagForFollowUp{"Call", 0}, "flag message for Call today"},
      {act::ClearFlag{}, "clear the Message Flag"},
      {act::ClearCategories{}, "clear message's categories"},
      {act::MarkImportance{Importance::Low}, "mark it as low importance"},
      {act::Print{}, "print it"},
      {act::PlaySound{""}, "play a sound"},
      {act::MarkAsRead{}, "mark it as read"},
      {act::StopProcessingMoreRules{}, "stop processing more rules"},
      {act::DesktopAlert{}, "display a Desktop Alert"},
      {act::DeferDelivery{1}, "defer delivery by 1 minute"},
      {act::DeferDelivery{0}, "defer delivery by 0 minutes"},
      {act::CcTo{{"a@x"}}, "Cc the message to a@x"},
      {act::MarkSensitivity{Sensitivity::Private}, "mark it as private"},
      {act::NotifyWhenRead{}, "notify me when it is read"},
      {act::NotifyWhenDelivered{}, "notify me when it is delivered"},
      {act::ServerReply{"  "}, "have server reply using a specific message"},
      {act::ServerReply{" " + forty + " "}, "have server reply using \"" + forty + "\""},
      {act::ServerReply{forty + "b"}, "have server reply using \"" + forty + "\u2026\""},
      {act::ServerReply{"Away\r\nBack Monday"}, "have server reply using \"Away\u2026\""},
      {act::ServerReply{"\u00e9t\u00e9 " + std::string(36, 'x')},
       "have server reply using \"\u00e9t\u00e9 " + std::string(36, 'x') + "\""},
  };
  for (const auto& c : cases) EXPECT_EQ(describe_rule_action(c.action, folder_name), c.want);
}

TEST(RuleDescription, WholeRule) {
  Rule rule;
  rule.conditions = {cond::SenderInContacts{}, cond::HasAttachment{}};
  rule.actions = {act::MarkAsRead{}, act::StopProcessingMoreRules{}};
  rule.exceptions = {cond::MyNameInCc{}, cond::AfterSending{}, cond::AutomaticReply{},
                     cond::FromAnyRssFeed{}};
  EXPECT_EQ(rule_description_text(rule, folder_name),
            (std::vector<std::string>{
                "Apply this rule after the message arrives",
                "sender is in my Contacts",
                "and which has an attachment",
                "mark it as read",
                "and stop processing more rules",
                "except where my name is in the Cc box",
                "or except if it is an automatic reply",
                "or except if from any RSS Feed",
            }));
}

TEST(RuleDescription, MarkersGiveNoLines) {
  Rule sent;
  sent.conditions = {cond::AfterSending{}};
  EXPECT_EQ(rule_description_text(sent, folder_name),
            std::vector<std::string>{"Apply this rule after I send the message"});

  Rule bare;
  bare.exceptions = {cond::AfterSending{}, cond::SentTo{{"a@x"}}};
  EXPECT_EQ(rule_description_text(bare, folder_name),
            (std::vector<std::string>{"Apply this rule after the message arrives",
                                      "except if sent to a@x"}));
}

}  // namespace
}  // namespace qm::model
