#pragma once

// The words the user added to the spelling dictionary, in the order added.

#include <string>
#include <string_view>
#include <vector>

namespace qm::model {

inline constexpr size_t kMaxDictionaryWords = 10000;
inline constexpr size_t kMaxDictionaryWordChars = 64;

// Appends the trimmed word and returns true; returns false when it is empty, longer
// than kMaxDictionaryWordChars characters, holds white space or a control character,
// is already listed (ignoring ASCII case), or the list is full.
bool add_dictionary_word(std::vector<std::string>& words, std::string_view word);

}  // namespace qm::model
