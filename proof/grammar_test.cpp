#include "proof/grammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proof/text_check.h"

namespace qm::proof {
namespace {

struct Finding {
  std::string covered;
  std::vector<std::string> suggestions;
  friend bool operator==(const Finding&, const Finding&) = default;
};

void PrintTo(const Finding& f, std::ostream* os) {
  *os << "[" << f.covered << "]";
  for (const auto& s : f.suggestions) *os << " -> [" << s << "]";
}

// The findings of one rule, as the text they cover and their suggestions.
template <class Rule>
std::vector<Finding> run(std::string_view text, Rule rule) {
  const std::vector<Token> tokens = word_tokens(text);
  std::vector<TextIssue> issues;
  rule(text, tokens, issues);
  std::vector<Finding> out;
  for (const TextIssue& issue : issues) {
    out.push_back(
        {std::string(text.substr(issue.start, issue.end - issue.start)), issue.suggestions});
  }
  return out;
}

std::vector<Finding> repeated(std::string_view text) {
  return run(text,
             [](auto t, auto& tokens, auto& issues) { check_repeated_words(t, tokens, issues); });
}
std::vector<Finding> capitals(std::string_view text) {
  return run(text,
             [](auto t, auto& tokens, auto& issues) { check_capitalization(t, tokens, issues); });
}
std::vector<Finding> spaces(std::string_view text) {
  return run(text, [](auto t, auto&, auto& issues) { check_double_spaces(t, issues); });
}

using Findings = std::vector<Finding>;

// A text and what one rule finds in it.
struct Case {
  std::string_view text;
  Findings expected;
};

TEST(Grammar, RepeatedWords) {
  const Case cases[] = {
      {"the the cat", {{" the", {""}}}},
      {"The the cat", {{" the", {""}}}},
      {"in\nin", {{"\nin", {""}}}},
      {"that that", {}},
      {"had had", {}},
      {"the, the", {}},
      {"the\n\nthe", {}},
      {"4 4", {}},
      {"a.pdf a.pdf", {}},
      {"go go go", {{" go", {""}}, {" go", {""}}}},
      {"\xC3\x89t\xC3\xA9 \xC3\xA9t\xC3\xA9", {{" \xC3\xA9t\xC3\xA9", {""}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(repeated(c.text), c.expected) << c.text;
  std::vector<TextIssue> issues;
  check_repeated_words("The the", word_tokens("The the"), issues);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].message, "\xE2\x80\x9Cthe\xE2\x80\x9D is repeated.");
  EXPECT_EQ(issues[0].kind, IssueKind::Repeated);
}

TEST(Grammar, SentenceCapitals) {
  const Case cases[] = {
      {"Good day. see you", {{"see", {"See"}}}},
      {"Really? yes", {{"yes", {"Yes"}}}},
      {"Stop! now", {{"now", {"Now"}}}},
      {"See e.g. this", {}},
      {"Ask Mr. smith", {}},
      {"J. doe", {}},
      {"Wait... what", {}},
      {"Wait\xE2\x80\xA6 what", {}},
      {"(as noted). then", {{"as", {"As"}}, {"then", {"Then"}}}},
      {"hello there", {{"hello", {"Hello"}}}},
      {"   hello", {{"hello", {"Hello"}}}},
      {"\"hello\" she said", {{"hello", {"Hello"}}}},
      {"3 apples", {}},
      {"Dear Bob\n\nthanks for that", {{"thanks", {"Thanks"}}}},
      {"Dear Bob\n  \n  thanks", {{"thanks", {"Thanks"}}}},
      {"Dear Bob\nthanks", {}},
      {"Done. eBay sells", {}},
      {"Done. iPhone", {}},
      {"Done. bob@example.com wrote", {}},
      {"Done. 'tis", {{"tis", {"Tis"}}}},  // the apostrophe is cut off as punctuation
      {"Done! \xC3\xA9t\xC3\xA9", {{"\xC3\xA9t\xC3\xA9", {"\xC3\x89t\xC3\xA9"}}}},
      {"Done.next", {}},  // one word: a full stop between letters does not cut
  };
  for (const Case& c : cases) EXPECT_EQ(capitals(c.text), c.expected) << c.text;
}

TEST(Grammar, DoubleSpaces) {
  const Case cases[] = {
      {"a  b", {{"  ", {" "}}}},
      {"a   b", {{"   ", {" "}}}},
      {"Done.  Next", {{"  ", {" "}}}},
      {"a b", {}},
      {"  a", {}},
      {"a  ", {}},
      {"a  \tb", {}},
      {"a  \nb", {}},
      {"a \xC2\xA0"
       "b",
       {}},
      {"a\xC2\xA0  b", {}},
      {"\xC3\xA9  \xC3\xA9", {{"  ", {" "}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(spaces(c.text), c.expected) << c.text;
}

TEST(Grammar, PlainWords) {
  EXPECT_TRUE(is_plain_word("hello"));
  EXPECT_FALSE(is_plain_word("A4"));
  EXPECT_FALSE(is_plain_word("1999"));
  EXPECT_FALSE(is_plain_word("www.example.com"));
  EXPECT_FALSE(is_plain_word("--"));
}

TEST(Grammar, RulesAddNothingOnceTheListIsFull) {
  std::vector<TextIssue> issues(kMaxTextIssues);
  const std::string_view text = "the the. see  you";
  const std::vector<Token> tokens = word_tokens(text);
  check_repeated_words(text, tokens, issues);
  check_capitalization(text, tokens, issues);
  check_double_spaces(text, issues);
  EXPECT_EQ(issues.size(), kMaxTextIssues);
}

}  // namespace
}  // namespace qm::proof
