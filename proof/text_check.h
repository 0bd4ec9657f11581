#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "proof/speller.h"

// Checking a whole text: spelling, then the grammar rules the speller's options ask for.
namespace qm::proof {

inline constexpr size_t kMaxTextIssues = 10000;

enum class IssueKind : uint8_t { Spelling, Repeated, Capitalization, DoubleSpace };

// "spelling", "repeated", "capitalization" or "doubleSpace": the names under which the
// rest of the program passes findings on.
std::string_view issue_kind_name(IssueKind kind);

// One finding: byte offsets into the checked text, on character boundaries.
struct TextIssue {
  std::string message;
  std::vector<std::string> suggestions;  // replacements for the span; may be empty
  size_t start = 0;
  size_t end = 0;
  IssueKind kind = IssueKind::Spelling;
};

// The findings of a UTF-8 text, ordered by start, then end (findings with equal offsets
// in the order spelling, repeated, capitalization, double space); at most kMaxTextIssues.
// Each spelling finding carries up to `max_suggestions` suggestions (0 asks for none, which
// spares building the suggestion index).
std::vector<TextIssue> check_text(const Speller& speller, std::string_view text,
                                  size_t max_suggestions);

}  // namespace qm::proof
