#pragma once

#include <string>
#include <string_view>

// The one character fold of all search text: lower case, a few letter replacements
// (ß to ss, æ to ae, ...), accents of Latin and Greek letters removed, combining marks of
// the main mark blocks dropped. Other scripts keep their letters (only the case folds).
namespace qm::search {

// Appends the fold of one character (zero, one or more characters) to `out`.
void fold_char(char32_t c, std::string& out);

// The fold of every character of the text, in order; no splitting or trimming. Bad bytes
// count as U+FFFD.
std::string fold_text(std::string_view text);

// A character that can be part of a word: an ASCII letter or digit, an Alphabetic
// character, or one of general category Nd, Nl or No.
bool is_word_char(char32_t c);

// A combining mark of U+0300-U+036F, U+1AB0-U+1AFF, U+1DC0-U+1DFF, U+20D0-U+20FF or
// U+FE20-U+FE2F: folded away, and part of a word only inside one.
bool is_fold_mark(char32_t c);

// Hiragana, Katakana and the CJK ideograph blocks: each such character is a word of its own.
bool is_cjk_char(char32_t c);

// For tests: the number of letters the base-letter table maps to their unaccented form.
size_t base_letter_count();

}  // namespace qm::search
