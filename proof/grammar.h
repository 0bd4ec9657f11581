#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "proof/text_check.h"
#include "proof/tokens.h"

// The grammar rules of check_text. Each appends its findings to `issues` and adds nothing
// once it holds kMaxTextIssues; none consults the dictionary.
namespace qm::proof {

// A word written twice with only white space (and at most one line break) between: the
// finding spans the white space and the second word, with the empty text as replacement.
// "that that" and "had had" pass.
void check_repeated_words(std::string_view text, std::span<const Token> tokens,
                          std::vector<TextIssue>& issues);

// A lower-case word that begins a sentence: the first word of the text, a word after a
// blank line, or after ".", "!" or "?" (not after an ellipsis, nor after a full stop that
// ends an abbreviation or an initial).
void check_capitalization(std::string_view text, std::span<const Token> tokens,
                          std::vector<TextIssue>& issues);

// A run of two or more spaces between two characters that are not white space.
void check_double_spaces(std::string_view text, std::vector<TextIssue>& issues);

// Holds a letter, no digit, and is not an address.
bool is_plain_word(std::string_view token);

}  // namespace qm::proof
