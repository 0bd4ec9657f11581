#pragma once

#include <cstdint>
#include <span>

// The distance between a misspelled word and a suggestion: an optimal-string-alignment
// distance (adjacent transpositions, no substring edited twice) over lower-case characters.
namespace qm::proof {

using Chars = std::span<const char32_t>;

struct EditCosts {
  uint32_t (*deletion)(Chars word, size_t j);            // removing word[j]
  uint32_t (*insertion)(Chars candidate, size_t k);      // adding candidate[k]
  uint32_t (*substitution)(char32_t from, char32_t to);  // only for differing characters
  uint32_t transposition;
};

// Every edit costs 1: the plain edit count.
extern const EditCosts kUnitCosts;

// Typing errors: a doubled letter too many or too few costs 5, a missing letter 9, an extra
// letter 10, a neighbouring key 6, a vowel for a vowel 8, another letter 10, a swap 5.
extern const EditCosts kTypingCosts;

// The distance from `word` to `candidate` under the costs; sums saturate at 2^32 - 1.
uint32_t weighted_osa_distance(Chars word, Chars candidate, const EditCosts& costs);

// Whether two letters are neighbouring keys of a QWERTY keyboard (same row and columns
// one apart, or neighbouring rows with the upper key's column equal to the lower key's or
// one more). Only "a" to "z" have keys.
bool keys_adjacent(char32_t a, char32_t b);

}  // namespace qm::proof
