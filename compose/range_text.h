#pragma once

// The plain text of a stretch of the body, the word count of the selection, and small
// trimming functions other modules share.

#include <cstdint>
#include <string>
#include <string_view>

#include "compose/compose_window.h"

namespace qm::compose {

// The whole style table and copies of the atoms [from, to) (clamped; a reversed range
// gives none).
LeafContent leaf_slice(const LeafContent& leaf, uint64_t from, uint64_t to);

// The text of the range, the covered part of each leaf joined with line feeds; pictures
// give their alternative text.
std::string range_text(const BlockList& blocks, const DocPosition& a, const DocPosition& b);
// The text of the main selection; empty when it is collapsed.
std::string selected_text(const ComposeWindow& window);

// Counters saturate. White space is the Unicode White_Space property.
struct WordCount {
  uint64_t words = 0;
  uint64_t characters_no_spaces = 0;
  uint64_t characters_with_spaces = 0;  // every character but the line feed
  uint64_t paragraphs = 0;              // leaves whose covered text is not blank
  uint64_t lines = 0;                   // lines that are not blank

  friend bool operator==(const WordCount&, const WordCount&) = default;
};
// Of the main selection, or of the whole body when it is collapsed.
WordCount word_count(const ComposeWindow& window);

// Without leading and trailing '"' and '\''.
std::string_view trim_quotes(std::string_view text);
// Without leading white space and '>'.
std::string_view trim_quote_markers(std::string_view text);
// Without leading ASCII digits.
std::string_view trim_leading_digits(std::string_view text);

}  // namespace qm::compose
