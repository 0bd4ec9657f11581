#pragma once

// The spelling check over the body of a compose window: findings with their places, and
// ignoring and correcting them. The checker is the caller's (the speller).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compose/compose_window.h"

namespace qm::compose {

inline constexpr size_t kMaxSpellingFindings = 5000;
inline constexpr size_t kMaxIgnored = 10'000;

// An issue the checker reports, with character indices into the text it was given.
struct SpellingIssue {
  std::string kind;
  std::vector<std::string> suggestions;
  uint64_t start = 0;
  uint64_t end = 0;
};
// Checks one text (one character per atom of a leaf).
using SpellChecker = std::function<std::vector<SpellingIssue>(std::string_view text)>;

// Checks the paragraphs and headings up to the quoted original (all of them with
// `proof_original`), leaving out text in links, monospace text and what the user
// ignored, and replaces the findings. False, changing nothing, when not forced and the
// findings are current.
bool check_body_spelling(ComposeWindow& window, bool force, const SpellChecker& checker);

// Ignores the finding at the position (the start of the selection by default), or with
// `all` its word everywhere; returns the number of findings removed.
uint64_t ignore_spelling_issue(ComposeWindow& window, const std::optional<std::string>& word,
                               bool all, const std::optional<DocPosition>& position);

// Replaces the word of the finding at the position (with `all`, every finding of that
// word) as one undo step, later occurrences first; returns the number replaced. Findings
// whose text changed since the check are left alone.
uint64_t correct_spelling_issue(ComposeWindow& window, std::string_view replacement,
                                const std::optional<DocPosition>& position, bool all);

}  // namespace qm::compose
