#include "proof/text_check.h"

#include <algorithm>

#include "proof/grammar.h"
#include "proof/suggest.h"
#include "proof/tokens.h"
#include "proof/word_check.h"

namespace qm::proof {

std::string_view issue_kind_name(IssueKind kind) {
  switch (kind) {
    case IssueKind::Spelling:
      return "spelling";
    case IssueKind::Repeated:
      return "repeated";
    case IssueKind::Capitalization:
      return "capitalization";
    case IssueKind::DoubleSpace:
      return "doubleSpace";
  }
  return "spelling";
}

std::vector<TextIssue> check_text(const Speller& speller, std::string_view text,
                                  size_t max_suggestions) {
  const std::vector<Token> tokens = word_tokens(text);
  std::vector<TextIssue> issues;
  for (const Token& token : tokens) {
    if (issues.size() >= kMaxTextIssues) break;
    if (check_token(speller, token.text)) continue;
    TextIssue issue;
    issue.message = "\xE2\x80\x9C" + std::string(token.text) + "\xE2\x80\x9D may be misspelled.";
    if (max_suggestions > 0)
      issue.suggestions = spell_suggest(speller, token.text, max_suggestions);
    issue.start = token.start;
    issue.end = token.end;
    issue.kind = IssueKind::Spelling;
    issues.push_back(std::move(issue));
  }
  if (speller.flag_repeated) check_repeated_words(text, tokens, issues);
  if (speller.check_grammar) {
    check_capitalization(text, tokens, issues);
    check_double_spaces(text, issues);
  }
  std::stable_sort(issues.begin(), issues.end(), [](const TextIssue& a, const TextIssue& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  return issues;
}

}  // namespace qm::proof
