#include "model/rule_match.h"

#include <gtest/gtest.h>

#include <map>

#include "model/mail_from_mime.h"

namespace qm::model {
namespace {

MailItem parsed(const std::string& raw) {
  return mail_item_from_mime(mime::parse_message(raw), raw, base::DateTime{1'700'000'000, 0});
}

// Hand-written messages that the tables below refer to by name.
const std::map<std::string, MailItem>& messages() {
  static const std::map<std::string, MailItem> all = [] {
    std::map<std::string, MailItem> m;
    m["memo"] = parsed(
        "From: Ann Lee <Ann.Lee@Example.com>\nTo: me@home.org, Bob <bob@x.org>\n"
        "Cc: team@x.org\nBcc: secret@hidden.org\nSubject: Quarterly Budget Review\n"
        "Date: Mon, 1 Jan 2024 10:00:00 +0000\nImportance: high\nSensitivity: Private\n"
        "Keywords: Red Team, Finance\nX-Message-Flag: Follow up\nX-Mailer: Mailer 3\n\n"
        "Please find the numbers in the sheet.\n");
    m["to me"] = parsed(
        "From: boss@corp.org\nSender: Assistant <assist@corp.org>\nTo: ME@home.org\n"
        "Subject: lunch\n\nSee you at noon.\n");
    m["cc me"] = parsed(
        "From: news@list.org\nTo: all@list.org\nCc: me@home.org\nSubject: Digest\n\n"
        "Cheap flights.\n");
    m["with file"] = parsed(
        "From: a@x.org\nTo: me@home.org\nSubject: report\n"
        "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nsee\n"
        "--b\nContent-Type: application/pdf\nContent-Disposition: attachment; filename=r.pdf\n\n"
        "%PDF\n--b--\n");
    m["html only"] = parsed(
        "From: shop@store.com\nTo: me@home.org\nSubject: Offers\n"
        "Content-Type: text/html\n\n<p>Big <b>SALE</b> today</p>\n");
    m["invite"] = parsed(
        "From: cal@x.org\nTo: me@home.org\nSubject: Planning\n"
        "Content-Type: text/calendar; method=REQUEST\n\nBEGIN:VCALENDAR\nMETHOD:REQUEST\n");
    m["away"] = parsed(
        "From: bob@x.org\nTo: me@home.org\nSubject: Re: Planning\n"
        "Auto-Submitted: auto-replied\n\nI am away.\n");
    m["signed"] = parsed(
        "From: a@x.org\nTo: me@home.org\nSubject: s\n"
        "Content-Type: multipart/signed; boundary=s\n\n--s\nContent-Type: "
        "text/plain\n\nhi\n--s--\n");
    MailItem complete = parsed("From: a@x.org\nSubject: done\n\nok\n");
    complete.flag = FlagState::Complete{};
    m["flag complete"] = complete;
    MailItem bare;  // no raw bytes, no addresses
    bare.subject = "";
    bare.received = base::DateTime{1'000, 0};
    m["bare"] = bare;
    return m;
  }();
  return all;
}

const MatchIdentity kMe{{" me@home.org "}, "me@home.org"};

struct Case {
  RuleCondition condition;
  std::string message;
  bool want;
};

void check(const std::vector<Case>& cases, const MatchContext& context = {}) {
  for (const Case& c : cases) {
    const MailItem& item = messages().at(c.message);
    EXPECT_EQ(rule_condition_matches(c.condition, item, kMe, context), c.want)
        << "condition #" << c.condition.index() << " on " << c.message;
  }
}

TEST(RuleConditions, AddressConditions) {
  check({
      {cond::From{{"ann.lee@example.com"}}, "memo", true},
      {cond::From{{"nn.lee@example.com"}}, "memo", false},  // a plain address is not searched
      {cond::From{{"someone <ANN.LEE@example.COM>"}}, "memo", true},  // judged by the brackets
      {cond::From{{"lee <"}}, "memo", true},  // not a plain address: searched as text
      {cond::From{{"ann lee"}}, "memo", true},
      {cond::From{{"", "  "}}, "memo", false},
      {cond::From{{"assistant"}}, "to me", true},  // through the sender
      {cond::From{{"x"}}, "bare", false},
      {cond::SentTo{{"bob"}}, "memo", true},
      {cond::SentTo{{"team@x.org"}}, "memo", true},
      {cond::SentTo{{"secret@hidden.org"}}, "memo", false},  // Bcc is not looked at
      {cond::RecipientAddressContains{{"HIDDEN"}}, "memo", true},
      {cond::RecipientAddressContains{{"bob <"}}, "memo", false},  // names are not searched
      {cond::SenderAddressContains{{"example"}}, "memo", true},
      {cond::SenderAddressContains{{"assist@"}}, "to me", true},
      {cond::SenderAddressContains{{"lee lee"}}, "memo", false},
      {cond::ThroughAccount{" ME@home.org "}, "memo", true},
      {cond::ThroughAccount{"other@home.org"}, "memo", false},
      {cond::ThroughAccount{" "}, "memo", false},
      {cond::SentOnlyToMe{}, "to me", true},
      {cond::SentOnlyToMe{}, "memo", false},
      {cond::SentOnlyToMe{}, "cc me", false},
      {cond::MyNameInTo{}, "memo", true},
      {cond::MyNameInTo{}, "cc me", false},
      {cond::MyNameInTo{}, "bare", false},
      {cond::MyNameInCc{}, "cc me", true},
      {cond::MyNameInCc{}, "memo", false},
      {cond::MyNameInToOrCc{}, "cc me", true},
      {cond::MyNameInToOrCc{}, "bare", false},
      {cond::MyNameNotInTo{}, "cc me", true},
      {cond::MyNameNotInTo{}, "bare", true},
      {cond::MyNameNotInTo{}, "to me", false},
  });
}

TEST(RuleConditions, TextConditions) {
  check({
      {cond::SubjectContains{{"BUDGET"}}, "memo", true},
      {cond::SubjectContains{{"budget review"}}, "memo", true},
      {cond::SubjectContains{{"quarterly review"}}, "memo", false},
      {cond::SubjectContains{{" ", ""}}, "bare", false},  // blank words never match
      {cond::SubjectContains{{}}, "bare", false},
      {cond::BodyContains{{"sheet"}}, "memo", true},
      {cond::BodyContains{{"sale"}}, "html only", true},  // the HTML's text
      {cond::BodyContains{{"budget"}}, "memo", false},
      {cond::SubjectOrBodyContains{{"numbers"}}, "memo", true},
      {cond::SubjectOrBodyContains{{"offers"}}, "html only", true},
      {cond::HeaderContains{{"x-mailer: mailer"}}, "memo", true},
      {cond::HeaderContains{{"sheet"}}, "memo", false},
      {cond::HeaderContains{{"subject: "}}, "bare", true},  // the rebuilt header text
  });
}

TEST(RuleConditions, PropertyConditions) {
  check({
      {cond::MarkedImportance{Importance::High}, "memo", true},
      {cond::MarkedImportance{Importance::Normal}, "memo", false},
      {cond::MarkedSensitivity{Sensitivity::Private}, "memo", true},
      {cond::MarkedSensitivity{Sensitivity::Normal}, "to me", true},
      {cond::FlaggedForAction{}, "memo", true},
      {cond::FlaggedForAction{}, "flag complete", false},
      {cond::FlaggedForAction{}, "to me", false},
      {cond::AssignedToCategory{" red team "}, "memo", true},
      {cond::AssignedToCategory{"red"}, "memo", false},
      {cond::AssignedToCategory{" "}, "memo", false},
      {cond::HasAttachment{}, "with file", true},
      {cond::HasAttachment{}, "memo", false},
      {cond::ReceivedBetween{1'000, 0}, "bare", true},
      {cond::ReceivedBetween{1'001, 5'000}, "bare", false},
      {cond::AutomaticReply{}, "away", true},
      {cond::AutomaticReply{}, "memo", false},
      {cond::MeetingInvitationOrUpdate{}, "invite", true},
      {cond::MeetingInvitationOrUpdate{}, "memo", false},
      {cond::UsesForm{" meeting request "}, "invite", true},
      {cond::UsesForm{"Message"}, "memo", true},
      {cond::UsesForm{""}, "memo", false},
      {cond::FormType{"ipm.note"}, "signed", true},
      {cond::FormType{"IPM.Note"}, "invite", false},
      {cond::FormType{"IPM.Schedule"}, "invite", true},
      {cond::FormType{" "}, "memo", false},
      {cond::OnThisComputerOnly{}, "bare", true},
      {cond::AfterSending{}, "bare", true},
  });
}

TEST(RuleConditions, SizeInRoundedUpKilobytes) {
  const struct {
    uint64_t size;
    bool want;
  } cases[] = {{5'120, true}, {10'240, true}, {10'241, false}, {5'119, true}, {4'096, false}};
  for (const auto& c : cases) {
    MailItem item;
    item.size = c.size;
    EXPECT_EQ(rule_condition_matches(cond::SizeBetween{10, 5}, item, kMe, {}), c.want) << c.size;
  }
  MailItem empty;
  EXPECT_TRUE(rule_condition_matches(cond::SizeBetween{0, 1}, empty, kMe, {}));
  EXPECT_FALSE(rule_condition_matches(cond::SizeBetween{2, 3}, empty, kMe, {}));
}

TEST(RuleConditions, ContextConditions) {
  MatchContext feed;
  feed.feed_folder = "Tech News";
  feed.folder_role = FolderRole::JunkEmail;
  feed.contact_addresses = {" BOSS@corp.org "};
  check({{cond::FromRssFeedWithText{{"news"}}, "memo", true},
         {cond::FromRssFeedWithText{{"sports"}}, "memo", false},
         {cond::FromAnyRssFeed{}, "memo", true},
         {cond::SuspectedJunk{}, "memo", true},
         {cond::SenderInContacts{}, "to me", true},
         {cond::SenderInContacts{}, "memo", false}},
        feed);
  check({{cond::FromAnyRssFeed{}, "memo", false},
         {cond::FromRssFeedWithText{{"news"}}, "memo", false},
         {cond::SuspectedJunk{}, "memo", false},
         {cond::SenderInContacts{}, "to me", false}});
}

TEST(RuleMatches, ConditionsAllExceptionsNone) {
  const MailItem& memo = messages().at("memo");
  Rule rule;
  EXPECT_TRUE(rule_matches(rule, memo, kMe));  // no conditions: every message
  rule.exceptions = {cond::AfterSending{}};
  EXPECT_TRUE(rule_matches(rule, memo, kMe));  // AfterSending excludes nothing
  rule.conditions = {cond::SubjectContains{{"budget"}}, cond::MyNameInTo{}};
  EXPECT_TRUE(rule_matches(rule, memo, kMe));
  rule.conditions.push_back(cond::HasAttachment{});
  EXPECT_FALSE(rule_matches(rule, memo, kMe));
  rule.conditions.pop_back();
  rule.exceptions.push_back(cond::MarkedImportance{Importance::High});
  EXPECT_FALSE(rule_matches(rule, memo, kMe));
  // Context conditions never hold here.
  Rule contacts;
  contacts.conditions = {cond::SenderInContacts{}};
  EXPECT_FALSE(rule_matches(contacts, messages().at("to me"), kMe));
  rule.enabled = false;  // not looked at
  rule.exceptions = {};
  EXPECT_TRUE(rule_matches(rule, memo, kMe));
}

TEST(RuleMatchHelpers, TextAndAddresses) {
  EXPECT_TRUE(text_contains_any("Straße", {"STRASSE", "straße"}));
  EXPECT_FALSE(text_contains_any("", {"", " "}));
  EXPECT_FALSE(text_contains_any("", {"", "x", ""}));
  EXPECT_TRUE(address_matches_entry({"", "a@x.org"}, {" <a@x.org"}));  // shown as " <a@x.org>"
  EXPECT_TRUE(address_matches_entry({std::nullopt, "A@X.org"}, {"a@x.org"}));
  EXPECT_FALSE(address_matches_entry({std::nullopt, "aa@x.org"}, {"a@x.org"}));
  EXPECT_FALSE(is_identity_address(kMe, "  "));
  EXPECT_TRUE(is_identity_address(kMe, " Me@Home.org"));
}

}  // namespace
}  // namespace qm::model
