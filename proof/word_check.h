#pragma once

#include <string_view>

#include "proof/speller.h"
#include "proof/word_forms.h"

// Whether one word of text is spelled acceptably. None of these change the speller.
namespace qm::proof {

// A token as the tokenizer cuts it: cleaned of white space, double quotation marks and
// apostrophes at its ends (U+2019 and U+02BC count as apostrophes), then accepted when it
// holds no letter, is longer than 64 characters, is an address (ignore_internet), holds a
// digit (ignore_numbers), is ignored or a custom word; otherwise each piece between
// hyphens and full stops must pass check_word.
bool check_token(const Speller& speller, std::string_view token);

// A cleaned word against the ignore list, the custom words and the word lists: a
// lower-case word must be a main word as written; a capitalised or all-capitals word a
// main word in lower case or a proper name; a mixed-case word a proper name as written.
// Single letters are accepted, and a word with an apostrophe may be a contraction or a
// possessive.
bool check_word(const Speller& speller, std::string_view word);

// A cleaned word holding an apostrophe: a known contraction ("I'm" only with a capital I,
// never in mixed case), or the possessive "'s" of an acceptable word.
bool check_contraction(const Speller& speller, std::string_view word, CaseClass case_class);

}  // namespace qm::proof
