#include "model/rule.h"

#include <gtest/gtest.h>

namespace qm::model {
namespace {

using Conds = std::vector<RuleCondition>;
const RuleCondition kFrom = cond::From{{"a@x.org"}};
const RuleCondition kSent = cond::AfterSending{};
const RuleCondition kSubject = cond::SubjectContains{{"hi"}};

Rule rule(Conds conditions) {
  Rule r;
  r.id = 4;
  r.name = "R";
  r.conditions = std::move(conditions);
  r.actions = {act::MoveTo{9}};
  r.exceptions = {cond::HasAttachment{}};
  return r;
}

TEST(RuleRecords, SetAfterSendingKeepsOneMarkerFirst) {
  const struct {
    Conds in;
    bool sent;
    Conds out;
  } cases[] = {
      {{kFrom, kSent, kSent}, true, {kSent, kFrom}},
      {{kSent, kFrom}, false, {kFrom}},
      {{}, false, {}},
      {{}, true, {kSent}},
  };
  for (const auto& c : cases) {
    const Rule before = rule(c.in);
    const Rule after = set_after_sending(before, c.sent);
    EXPECT_EQ(after.conditions, c.out);
    EXPECT_EQ(after.actions, before.actions);
    EXPECT_EQ(after.exceptions, before.exceptions);
  }
}

TEST(RuleRecords, RuleWithAccountReplacesAndPlacesTheAccountCondition) {
  const RuleCondition account = cond::ThroughAccount{"me@x.org"};
  const struct {
    Conds in;
    Conds out;
  } cases[] = {
      {{kSubject, cond::ThroughAccount{"old@x.org"}}, {account, kSubject}},
      {{kSent, kFrom}, {kSent, account, kFrom}},
      {{kFrom, kSent}, {kFrom, account, kSent}},
      {{}, {account}},
  };
  for (const auto& c : cases) {
    const Rule before = rule(c.in);
    const Rule after = rule_with_account(before, "  me@x.org\t");
    EXPECT_EQ(after.conditions, c.out);
    EXPECT_EQ(before.conditions, c.in);  // the given rule is unchanged
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.exceptions, before.exceptions);
  }
}

TEST(RuleRecords, ClientOnlyNoteMarksRulesWithClientOnlyParts) {
  const struct {
    std::vector<RuleAction> actions;
    Conds conditions;
    Conds exceptions;
    const char* shown;
  } cases[] = {
      {{act::Print{}}, {}, {}, "R  (client-only)"},
      {{act::MoveTo{1}, act::ForwardTo{{"b@x"}}}, {}, {}, "R"},
      {{act::MoveTo{1}}, {}, {cond::OnThisComputerOnly{}}, "R"},
      {{act::MoveTo{1}}, {cond::OnThisComputerOnly{}}, {}, "R  (client-only)"},
      {{act::DeferDelivery{5}}, {}, {}, "R  (client-only)"},
      {{act::PlaySound{"ding"}}, {}, {}, "R  (client-only)"},
      {{act::NewItemAlert{"x"}}, {}, {}, "R  (client-only)"},
      {{act::ReplyWithTemplate{"t"}}, {}, {}, "R  (client-only)"},
      {{act::DesktopAlert{}}, {}, {}, "R  (client-only)"},
      {{act::ServerReply{"t"}}, {}, {}, "R"},
  };
  for (const auto& c : cases) {
    Rule r = rule(c.conditions);
    r.actions = c.actions;
    r.exceptions = c.exceptions;
    EXPECT_EQ(client_only_note(r), c.shown);
  }
}

}  // namespace
}  // namespace qm::model
