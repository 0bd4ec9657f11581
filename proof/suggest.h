#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "proof/speller.h"

namespace qm::proof {

inline constexpr size_t kMaxSuggestions = 64;

// The replacements offered for a misspelled word, best first, at most min(limit, 64).
// Candidates are dictionary words within two edits (found through the deletion index,
// which the first call builds), every custom word, and the word split into two known
// words; they are ranked by typing-error distance, less a bonus for common words, plus
// penalties for a different first letter and for a proper name offered for a lower-case
// word, and take the word's capitalisation. The word itself is never offered. An empty
// word, one of more than 64 characters or a limit of 0 gives nothing.
std::vector<std::string> spell_suggest(const Speller& speller, std::string_view word, size_t limit);

}  // namespace qm::proof
