#include "proof/text_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::proof {
namespace {

struct Finding {
  std::string covered;
  IssueKind kind;
  friend bool operator==(const Finding&, const Finding&) = default;
};

void PrintTo(const Finding& f, std::ostream* os) {
  *os << "[" << f.covered << "] " << issue_kind_name(f.kind);
}

std::vector<Finding> findings(const Speller& speller, std::string_view text) {
  std::vector<Finding> out;
  for (const TextIssue& issue : check_text(speller, text, 0)) {
    EXPECT_TRUE(issue.suggestions.empty() || issue.kind != IssueKind::Spelling);
    out.push_back({std::string(text.substr(issue.start, issue.end - issue.start)), issue.kind});
  }
  return out;
}

using Findings = std::vector<Finding>;

TEST(TextCheck, FindingsInTextOrder) {
  const Speller speller = new_speller();
  struct Case {
    std::string_view text;
    Findings expected;
  };
  const Case cases[] = {
      {"", {}},
      {" \n\t ", {}},
      {"Hello world.", {}},
      {"(see the attached report.pdf).", {{"see", IssueKind::Capitalization}}},
      {"See the attached zorblax.pdf.", {}},
      {"Hello wrold.", {{"wrold", IssueKind::Spelling}}},
      // A misspelled word after a sentence end: spelling first, then the capital.
      {"Hello. helo there", {{"helo", IssueKind::Spelling}, {"helo", IssueKind::Capitalization}}},
      {"It is is  fine.", {{" is", IssueKind::Repeated}, {"  ", IssueKind::DoubleSpace}}},
      {"Send it to bob@example.com or see ~/notes.", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(findings(speller, c.text), c.expected) << c.text;
}

TEST(TextCheck, OffsetsAreBytesAndMessagesQuoteTheWord) {
  const Speller speller = new_speller();
  const std::string text = "\xE2\x80\x9CHello\xE2\x80\x9D wrold";  // “Hello” wrold
  const std::vector<TextIssue> issues = check_text(speller, text, 0);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].start, 12u);
  EXPECT_EQ(issues[0].end, 17u);
  EXPECT_EQ(issues[0].message, "\xE2\x80\x9Cwrold\xE2\x80\x9D may be misspelled.");
  EXPECT_EQ(issue_kind_name(issues[0].kind), "spelling");
}

TEST(TextCheck, SuggestionsOnlyWhenAsked) {
  const Speller speller = new_speller();
  const std::vector<TextIssue> issues = check_text(speller, "Hello wrold.", 3);
  ASSERT_EQ(issues.size(), 1u);
  ASSERT_FALSE(issues[0].suggestions.empty());
  EXPECT_LE(issues[0].suggestions.size(), 3u);
  EXPECT_EQ(issues[0].suggestions[0], "world");
}

TEST(TextCheck, OptionsSwitchTheGrammarRulesOff) {
  Speller speller = new_speller();
  speller.flag_repeated = false;
  speller.check_grammar = false;
  EXPECT_EQ(findings(speller, "the the.  see"), Findings{});
  speller.flag_repeated = true;
  EXPECT_EQ(findings(speller, "the the.  see"), (Findings{{" the", IssueKind::Repeated}}));
}

TEST(TextCheck, StopsAtTheFindingLimit) {
  const Speller speller = new_speller();
  // Every word is unknown, starts a sentence in lower case and follows two spaces.
  std::string text;
  for (size_t i = 0; i <= kMaxTextIssues; ++i) text += "zqx.  ";
  const std::vector<TextIssue> issues = check_text(speller, text, 0);
  ASSERT_EQ(issues.size(), kMaxTextIssues);
  for (const TextIssue& issue : issues) EXPECT_EQ(issue.kind, IssueKind::Spelling);
  EXPECT_EQ(issues.back().start, (kMaxTextIssues - 1) * 6);
}

}  // namespace
}  // namespace qm::proof
