#include "proof/grammar.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/unicode.h"
#include "base/utf8.h"
#include "proof/address.h"
#include "proof/char_classes.h"
#include "proof/word_forms.h"

namespace qm::proof {

namespace {

// Entries carry no final full stop: the tokenizer never ends a token with one.
constexpr std::array<std::string_view, 31> kAbbreviations = {
    "e.g", "i.e",  "etc", "vs",  "cf", "approx", "dept", "est", "fig", "inc", "ltd",
    "co",  "corp", "mr",  "mrs", "ms", "dr",     "prof", "st",  "jr",  "sr",  "no",
    "nos", "vol",  "pp",  "p",   "ca", "al",     "a.m",  "p.m", "ext"};

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

bool is_full(const std::vector<TextIssue>& issues) {
  return issues.size() >= kMaxTextIssues;
}

std::string_view gap_between(std::string_view text, const Token& first, const Token& second) {
  return text.substr(first.end, second.start - first.end);
}

bool only_white_space(std::string_view text) {
  return !any_char(text, [](char32_t c) { return !is_space(c); });
}

// At least two line feeds, and one of the pieces after the first is blank.
bool holds_blank_line(std::string_view gap) {
  const size_t first = gap.find('\n');
  if (first == std::string_view::npos || gap.find('\n', first + 1) == std::string_view::npos) {
    return false;
  }
  size_t start = first + 1;
  for (;;) {
    const size_t lf = gap.find('\n', start);
    const std::string_view piece =
        gap.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    if (only_white_space(piece)) return true;
    if (lf == std::string_view::npos) return false;
    start = lf + 1;
  }
}

std::string without_white_space(std::string_view text) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    if (!is_space(next_char(text, pos))) out.append(text.substr(start, pos - start));
  }
  return out;
}

// Equal in lower case (full mapping); ASCII words compare without copying.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (is_ascii(a) && is_ascii(b)) return base::equals_ignore_ascii_case(a, b);
  return base::to_lower(a) == base::to_lower(b);
}

bool ends_abbreviation(std::string_view token) {
  const std::string lower = base::to_lower(token);
  return base::count_scalars(lower) == 1 ||
         std::find(kAbbreviations.begin(), kAbbreviations.end(), lower) != kAbbreviations.end();
}

bool begins_sentence(std::string_view text, const Token* previous, const Token& current) {
  if (previous == nullptr) {
    return !any_char(text.substr(0, current.start),
                     [](char32_t c) { return is_letter(c) || is_digit(c); });
  }
  const std::string_view gap = gap_between(text, *previous, current);
  if (holds_blank_line(gap)) return true;
  const std::string marks = without_white_space(gap);
  if (marks.find("..") != std::string::npos || marks.find(kEllipsis) != std::string::npos) {
    return false;
  }
  const size_t end_mark = marks.find_first_of(".!?");
  if (end_mark == std::string::npos) return false;
  if (marks[end_mark] != '.') return true;
  return !(end_mark == 0 && ends_abbreviation(previous->text));
}

bool starts_with_lower_case_letter(std::string_view word) {
  size_t pos = 0;
  const char32_t first = next_char(word, pos);
  return is_letter(first) && is_lower(first);
}

}  // namespace

bool is_plain_word(std::string_view token) {
  return any_char(token, is_letter) && !any_char(token, is_digit) && !looks_like_address(token);
}

void check_repeated_words(std::string_view text, std::span<const Token> tokens,
                          std::vector<TextIssue>& issues) {
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (is_full(issues)) return;
    const Token& first = tokens[i - 1];
    const Token& second = tokens[i];
    const std::string_view gap = gap_between(text, first, second);
    if (gap.empty() || !only_white_space(gap) || std::count(gap.begin(), gap.end(), '\n') >= 2) {
      continue;
    }
    if (!is_plain_word(second.text)) continue;
    if (!same_ignoring_case(first.text, second.text) || same_ignoring_case(second.text, "that") ||
        same_ignoring_case(second.text, "had")) {
      continue;
    }
    TextIssue issue;
    issue.message = "\xE2\x80\x9C" + std::string(second.text) + "\xE2\x80\x9D is repeated.";
    issue.suggestions = {""};
    issue.start = first.end;
    issue.end = second.end;
    issue.kind = IssueKind::Repeated;
    issues.push_back(std::move(issue));
  }
}

void check_capitalization(std::string_view text, std::span<const Token> tokens,
                          std::vector<TextIssue>& issues) {
  const Token* previous = nullptr;
  for (const Token& current : tokens) {
    if (is_full(issues)) return;
    if (begins_sentence(text, previous, current) && is_plain_word(current.text) &&
        case_class(current.text) == CaseClass::Lower &&
        starts_with_lower_case_letter(current.text)) {
      TextIssue issue;
      issue.message = "A sentence should start with a capital letter.";
      issue.suggestions = {capitalize(current.text)};
      issue.start = current.start;
      issue.end = current.end;
      issue.kind = IssueKind::Capitalization;
      issues.push_back(std::move(issue));
    }
    previous = &current;
  }
}

void check_double_spaces(std::string_view text, std::vector<TextIssue>& issues) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] != ' ') {
      ++pos;
      continue;
    }
    const size_t start = pos;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos - start < 2 || start == 0 || pos == text.size()) continue;
    size_t after = pos;
    const char32_t next = next_char(text, after);
    size_t before = previous_char_start(text, start);
    const char32_t previous = next_char(text, before);
    if (is_space(previous) || is_space(next)) continue;
    if (is_full(issues)) return;
    TextIssue issue;
    issue.message = "More than one space between words.";
    issue.suggestions = {" "};
    issue.start = start;
    issue.end = pos;
    issue.kind = IssueKind::DoubleSpace;
    issues.push_back(std::move(issue));
  }
}

}  // namespace qm::proof
