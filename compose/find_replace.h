#pragma once

// Finding and replacing text in the body, one leaf at a time: a match may run across
// runs, links and formatting, never across blocks. Without exact case, characters are
// compared after fold_case.

#include <cstdint>
#include <string>
#include <string_view>

#include "compose/compose_window.h"

namespace qm::compose {

inline constexpr uint64_t kMaxReplacements = 100'000;

// ASCII letters lower-cased; from U+00C0 on the lower-case mapping when it is one
// character. The same number of characters.
std::u32string fold_case(std::u32string_view text);

// The replacement as it is inserted: cleaned as typed text, each line feed a blank.
std::string prepare_replacement(std::string_view text);

// Selects the next occurrence after the selection, wrapping once around the body.
bool find_next(ComposeWindow& window, std::string_view text, bool match_case);

struct ReplaceNextResult {
  bool replaced = false;
  bool found = false;
};
// Replaces the selection when it is an occurrence (the whole selection, even when it spans
// several leaves), then finds the next occurrence.
ReplaceNextResult replace_next(ComposeWindow& window, std::string_view find,
                               std::string_view replacement, bool match_case);

// Replaces every occurrence (at most kMaxReplacements) in one pass over each leaf and
// returns their number. The replacement takes the style of the first character it
// replaces.
uint64_t replace_all(ComposeWindow& window, std::string_view find, std::string_view replacement,
                     bool match_case);

}  // namespace qm::compose
