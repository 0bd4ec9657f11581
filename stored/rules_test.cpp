// Mail rules: every condition and action kind written and read back, the rule record,
// and the failures of malformed kinds, pairs and values.

#include "stored/rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <variant>

#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using namespace testing;
using model::Importance;
using model::Rule;
using model::RuleAction;
using model::RuleCondition;
using model::Sensitivity;
namespace c = model::cond;
namespace a = model::act;

TEST(StoredRules, EveryConditionKind) {
  const std::pair<RuleCondition, std::string_view> cases[] = {
      {c::From{{"ann@x.org", "Bob <b@y>"}}, R"({"From":["ann@x.org","Bob <b@y>"]})"},
      {c::SubjectContains{{}}, R"({"SubjectContains":[]})"},
      {c::BodyContains{{"a"}}, R"({"BodyContains":["a"]})"},
      {c::SubjectOrBodyContains{{"a"}}, R"({"SubjectOrBodyContains":["a"]})"},
      {c::HeaderContains{{"X-Spam"}}, R"({"HeaderContains":["X-Spam"]})"},
      {c::RecipientAddressContains{{"@"}}, R"({"RecipientAddressContains":["@"]})"},
      {c::SenderAddressContains{{"@"}}, R"({"SenderAddressContains":["@"]})"},
      {c::SentTo{{"me"}}, R"({"SentTo":["me"]})"},
      {c::ThroughAccount{""}, R"({"ThroughAccount":""})"},
      {c::SentOnlyToMe{}, R"("SentOnlyToMe")"},
      {c::MyNameInTo{}, R"("MyNameInTo")"},
      {c::MyNameInCc{}, R"("MyNameInCc")"},
      {c::MyNameInToOrCc{}, R"("MyNameInToOrCc")"},
      {c::MyNameNotInTo{}, R"("MyNameNotInTo")"},
      {c::MarkedImportance{Importance::High}, R"({"MarkedImportance":"High"})"},
      {c::MarkedSensitivity{Sensitivity::Confidential}, R"({"MarkedSensitivity":"Confidential"})"},
      {c::FlaggedForAction{}, R"("FlaggedForAction")"},
      {c::AssignedToCategory{"Red category"}, R"({"AssignedToCategory":"Red category"})"},
      {c::HasAttachment{}, R"("HasAttachment")"},
      {c::SizeBetween{100, 10}, R"({"SizeBetween":[100,10]})"},
      {c::SizeBetween{0, UINT64_MAX}, R"({"SizeBetween":[0,18446744073709551615]})"},
      {c::ReceivedBetween{-86400, INT64_MAX},
       R"({"ReceivedBetween":[-86400,9223372036854775807]})"},
      {c::ReceivedBetween{INT64_MIN, 0}, R"({"ReceivedBetween":[-9223372036854775808,0]})"},
      {c::AutomaticReply{}, R"("AutomaticReply")"},
      {c::MeetingInvitationOrUpdate{}, R"("MeetingInvitationOrUpdate")"},
      {c::UsesForm{"Meeting Request"}, R"({"UsesForm":"Meeting Request"})"},
      {c::FormType{"IPM.Note"}, R"({"FormType":"IPM.Note"})"},
      {c::FromRssFeedWithText{{"news"}}, R"({"FromRssFeedWithText":["news"]})"},
      {c::FromAnyRssFeed{}, R"("FromAnyRssFeed")"},
      {c::SuspectedJunk{}, R"("SuspectedJunk")"},
      {c::SenderInContacts{}, R"("SenderInContacts")"},
      {c::OnThisComputerOnly{}, R"("OnThisComputerOnly")"},
      {c::AfterSending{}, R"("AfterSending")"},
  };
  bool seen[std::variant_size_v<RuleCondition>] = {};
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    seen[value.index()] = true;
    EXPECT_EQ(written(value), text);
    EXPECT_EQ(read_ok<RuleCondition>(text), value);
  }
  for (bool s : seen) EXPECT_TRUE(s);
}

TEST(StoredRules, EveryActionKind) {
  const std::pair<RuleAction, std::string_view> cases[] = {
      {a::NewItemAlert{"New mail"}, R"({"NewItemAlert":"New mail"})"},
      {a::MoveTo{42}, R"({"MoveTo":42})"},
      {a::CopyTo{UINT64_MAX}, R"({"CopyTo":18446744073709551615})"},
      {a::AssignCategory{"Blue"}, R"({"AssignCategory":"Blue"})"},
      {a::Delete{}, R"("Delete")"},
      {a::PermanentlyDelete{}, R"("PermanentlyDelete")"},
      {a::ForwardTo{{"a@x", "b@y"}}, R"({"ForwardTo":["a@x","b@y"]})"},
      {a::ForwardAsAttachment{{}}, R"({"ForwardAsAttachment":[]})"},
      {a::RedirectTo{{"r@x"}}, R"({"RedirectTo":["r@x"]})"},
      {a::ReplyWithTemplate{"t.oft"}, R"({"ReplyWithTemplate":"t.oft"})"},
      {a::FlagForFollowUp{"", 0}, R"({"FlagForFollowUp":["",0]})"},
      {a::FlagForFollowUp{"Call", 4294967295u}, R"({"FlagForFollowUp":["Call",4294967295]})"},
      {a::ClearFlag{}, R"("ClearFlag")"},
      {a::ClearCategories{}, R"("ClearCategories")"},
      {a::MarkImportance{Importance::Low}, R"({"MarkImportance":"Low"})"},
      {a::Print{}, R"("Print")"},
      {a::PlaySound{"ding.wav"}, R"({"PlaySound":"ding.wav"})"},
      {a::MarkAsRead{}, R"("MarkAsRead")"},
      {a::StopProcessingMoreRules{}, R"("StopProcessingMoreRules")"},
      {a::DesktopAlert{}, R"("DesktopAlert")"},
      {a::DeferDelivery{4294967295u}, R"({"DeferDelivery":4294967295})"},
      {a::CcTo{{"c@x"}}, R"({"CcTo":["c@x"]})"},
      {a::MarkSensitivity{Sensitivity::Private}, R"({"MarkSensitivity":"Private"})"},
      {a::NotifyWhenRead{}, R"("NotifyWhenRead")"},
      {a::NotifyWhenDelivered{}, R"("NotifyWhenDelivered")"},
      {a::ServerReply{"Away"}, R"({"ServerReply":"Away"})"},
  };
  bool seen[std::variant_size_v<RuleAction>] = {};
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    seen[value.index()] = true;
    EXPECT_EQ(written(value), text);
    EXPECT_EQ(read_ok<RuleAction>(text), value);
  }
  for (bool s : seen) EXPECT_TRUE(s);
}

TEST(StoredRules, RuleRecordBothForms) {
  Rule rule;
  rule.id = 3;
  rule.name = "News";
  rule.enabled = false;
  rule.conditions = {c::AfterSending{}, c::SizeBetween{500, 100}};
  rule.actions = {a::MoveTo{9}, a::StopProcessingMoreRules{}};
  rule.exceptions = {c::SizeBetween{500, 100}};
  const std::string_view text =
      R"({"id":3,"name":"News","enabled":false,"conditions":["AfterSending",{"SizeBetween":[500,100]}],)"
      R"("actions":[{"MoveTo":9},"StopProcessingMoreRules"],"exceptions":[{"SizeBetween":[500,100]}]})";
  EXPECT_EQ(written(rule), text);
  EXPECT_EQ(read_ok<Rule>(text), rule);
  EXPECT_EQ(written(Rule{}),
            R"({"id":0,"name":"","enabled":true,"conditions":[],"actions":[],"exceptions":[]})");

  const Rule plain{3, "News", true, {}, {}, {}};
  EXPECT_EQ(read_ok<Rule>(R"([3, "News", true, [], [], []])"), plain);
  EXPECT_EQ(
      read_ok<Rule>(
          R"({"exceptions": [], "priority": 5, "actions": [], "conditions": [], "enabled": true, "name": "News", "id": 3})"),
      plain);
  expect_read_cases<Rule>({
      {R"({"id": 3, "name": "N", "enabled": true, "conditions": [], "actions": []})",
       "missing field `exceptions`"},
      {R"({"enabled": true, "conditions": [], "actions": [], "exceptions": []})",
       "missing field `id`"},
      {R"({"id": 3, "actions": [], "actions": []})", "duplicate field `actions`"},
      {R"([3, "N", true, [], []])", "invalid length 5, expected struct Rule with 6 elements"},
      {R"([3, "N", true, [], [], [], []])", "trailing characters"},
      {R"({"id": -3, "name": "N", "enabled": true, "conditions": [], "actions": [], "exceptions": []})",
       "invalid value: integer `-3`, expected u64"},
      {R"({"id": 3, "name": null})", "invalid type: null, expected a string"},
      {R"({"id": 3, "name": "N", "enabled": true, "conditions": null})",
       "invalid type: null, expected a sequence"},
      {R"("News")", "invalid type: string \"News\", expected struct Rule"},
  });
}

TEST(StoredRules, MalformedKindsFail) {
  expect_read_cases<RuleAction>({
      {R"({"Delete": null})", ""},
      {R"({"Delete": true})", "invalid type: boolean `true`, expected unit"},
      {R"("MoveTo")", "invalid type: unit variant, expected newtype variant"},
      {R"("FlagForFollowUp")", "invalid type: unit variant, expected tuple variant"},
      {R"({"MoveTo": -1})", "invalid value: integer `-1`, expected u64"},
      {R"({"MoveTo": "42"})", "invalid type: string \"42\", expected u64"},
      {R"({"MoveTo": null})", "invalid type: null, expected u64"},
      {R"({"FlagForFollowUp": ["Follow up"]})",
       "invalid length 1, expected tuple variant RuleAction::FlagForFollowUp with 2 elements"},
      {R"({"FlagForFollowUp": []})",
       "invalid length 0, expected tuple variant RuleAction::FlagForFollowUp with 2 elements"},
      {R"({"FlagForFollowUp": ["Follow up", 0, 1]})", "trailing characters"},
      {R"({"FlagForFollowUp": ["Follow up", 0,]})", "trailing comma"},
      {R"({"FlagForFollowUp": ["Follow up", 0)", "EOF while parsing a list"},
      {R"({"FlagForFollowUp": {"label": "x", "due": 1}})",
       "invalid type: map, expected tuple variant RuleAction::FlagForFollowUp"},
      {R"({"DeferDelivery": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"MarkImportance": {"High": null}})", ""},
      {R"({"MarkImportance": "high"})",
       "unknown variant `high`, expected one of `Low`, `Normal`, `High`"},
      {R"({"Delete": null, "Print": null})", "expected value"},
      {"[]", "expected value"},
      {R"("delete")",
       "unknown variant `delete`, expected one of `NewItemAlert`, `MoveTo`, `CopyTo`, "
       "`AssignCategory`, "
       "`Delete`, `PermanentlyDelete`, `ForwardTo`, `ForwardAsAttachment`, `RedirectTo`, "
       "`ReplyWithTemplate`, `FlagForFollowUp`, `ClearFlag`, `ClearCategories`, `MarkImportance`, "
       "`Print`, `PlaySound`, `MarkAsRead`, `StopProcessingMoreRules`, `DesktopAlert`, "
       "`DeferDelivery`, `CcTo`, `MarkSensitivity`, `NotifyWhenRead`, `NotifyWhenDelivered`, "
       "`ServerReply`"},
  });
  expect_read_cases<RuleCondition>({
      {R"("SizeBetween")", "invalid type: unit variant, expected tuple variant"},
      {R"("From")", "invalid type: unit variant, expected newtype variant"},
      {R"({"From": "someone"})", "invalid type: string \"someone\", expected a sequence"},
      {R"({"SizeBetween": [1]})",
       "invalid length 1, expected tuple variant RuleCondition::SizeBetween with 2 elements"},
      {R"({"SizeBetween": [-1, 2]})", "invalid value: integer `-1`, expected u64"},
      {R"({"ReceivedBetween": [1.5, 2]})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"ReceivedBetween": [9223372036854775808, 0]})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"SentOnlyToMe": null, "HasAttachment": null})", "expected value"},
      {R"({"MarkedSensitivity": "private"})",
       "unknown variant `private`, expected one of `Normal`, `Personal`, `Private`, "
       "`Confidential`"},
      {R"("Sender")",
       "unknown variant `Sender`, expected one of `From`, `SubjectContains`, `BodyContains`, "
       "`SubjectOrBodyContains`, `HeaderContains`, `RecipientAddressContains`, "
       "`SenderAddressContains`, `SentTo`, `ThroughAccount`, `SentOnlyToMe`, `MyNameInTo`, "
       "`MyNameInCc`, `MyNameInToOrCc`, `MyNameNotInTo`, `MarkedImportance`, `MarkedSensitivity`, "
       "`FlaggedForAction`, `AssignedToCategory`, `HasAttachment`, `SizeBetween`, "
       "`ReceivedBetween`, "
       "`AutomaticReply`, `MeetingInvitationOrUpdate`, `UsesForm`, `FormType`, "
       "`FromRssFeedWithText`, `FromAnyRssFeed`, `SuspectedJunk`, `SenderInContacts`, "
       "`OnThisComputerOnly`, `AfterSending`"},
  });
}

}  // namespace
}  // namespace qm::stored
